#pragma once

#include <cstddef>
#include <string>

#include "imageio/FreeCopyName.h"

namespace Ombrelic
{

// The parts of a cleaned copy's name: save folder + "/", the source's title, "_Clear" and the
// source's extension. The texts are joined as they are, so a folder ending in '/' gives "//"
// (which the file system accepts) and an empty folder gives a name starting with '/'.
CopyNameParts ClearCopyNameParts(const std::string& strSaveFolder,
                                 const std::string& strSourcePath);

// The name of a cleaned copy: save folder + "/" + source title + "_Clear" + source extension,
// the title cut (FitFileName) so that the file name fits nameMax bytes; empty when even
// "_Clear" and the extension do not fit.
//   ("/out", "/photos/trip.jpg") -> "/out/trip_Clear.jpg"
std::string MakeClearFileName(const std::string& strSaveFolder, const std::string& strSourcePath,
                              std::size_t nameMax);
// The same with the save folder's own limit (FolderNameMax).
std::string MakeClearFileName(const std::string& strSaveFolder, const std::string& strSourcePath);

} // namespace Ombrelic
