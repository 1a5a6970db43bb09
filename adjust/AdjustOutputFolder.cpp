/*
 * Finds or makes the dated folder for copies and falls back to the save folder whenever that does
 * not work.
 */
#include "AdjustOutputFolder.h"

#include <filesystem>
#include <system_error>

#include "adjust/AdjustClock.h"

namespace Ombrelic
{

std::string MakeAdjustOutputFolder(const std::string& strSavePath, std::time_t now)
{
    namespace fs = std::filesystem;
    const std::string date = FormatAdjustDate(now);
    if (date.empty())
        return strSavePath;
    const std::string folder = strSavePath + "/" + date;
    std::error_code error;
    const fs::file_status entry = fs::symlink_status(folder, error);
    if (entry.type() == fs::file_type::not_found) {
        fs::create_directory(folder, error);
        // The error is tested, not the return value: create_directory returns false without an
        // error when the directory has meanwhile appeared.
        return error ? strSavePath : folder;
    }
    return fs::is_directory(folder, error) ? folder : strSavePath;
}

} // namespace Ombrelic
