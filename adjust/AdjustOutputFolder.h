#pragma once

#include <ctime>
#include <string>

namespace Ombrelic
{

// The folder that the copies of one command or one batch go to: save folder + "/" + the local
// date of `now` ("%Y%m%d"). When nothing of that name exists the folder is made (this one level
// only, default permissions); when that fails the save folder itself is used. An existing folder
// of that name is used as it is. An existing entry of that name that is no folder (a file) would
// make every save fail, so then the save folder is used too.
std::string MakeAdjustOutputFolder(const std::string& strSavePath, std::time_t now);

} // namespace Ombrelic
