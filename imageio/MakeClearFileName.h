#pragma once

#include <string>

namespace Ombrelic
{

// The name of a cleaned copy: save folder + "/" + source title + "_Clear" + source extension.
// The texts are joined as they are, so a folder ending in '/' gives "//" (which the file system
// accepts) and an empty folder gives a name starting with '/'.
//   ("/out", "/photos/trip.jpg") -> "/out/trip_Clear.jpg"
std::string MakeClearFileName(const std::string& strSaveFolder, const std::string& strSourcePath);

} // namespace Ombrelic
