#include "SettingsFolder.h"

#include <filesystem>
#include <system_error>

namespace Ombrelic
{

namespace
{

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string SettingsFolderPath(const std::string& documentsFolder)
{
    std::string path = documentsFolder + "/Ombrelic";
    if (path.size() <= kSettingsFolderMaxBytes)
        return path;
    std::size_t cut = kSettingsFolderMaxBytes;
    // Back off to the start of the character that the bound falls into.
    while (cut > 0 && IsContinuationByte(path[cut]))
        --cut;
    path.resize(cut);
    return path;
}

std::string PrepareSettingsFolder(const std::string& documentsFolder)
{
    const std::string folder = SettingsFolderPath(documentsFolder);
    std::error_code error;
    // symlink_status: a dangling link still counts as something of that name. The documents
    // folder itself may be missing on a fresh desktop, so it is made too; otherwise the save
    // folder would never be remembered.
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder, error)))
        std::filesystem::create_directories(folder, error);
    return folder;
}

} // namespace Ombrelic
