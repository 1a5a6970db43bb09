#pragma once

#include <cstddef>
#include <string>

namespace Ombrelic
{

// The folder that holds both pages' settings documents: "Ombrelic" in the user's documents
// folder. The documents folder is given by the caller (the Qt side resolves it), so the core
// never asks the desktop for it.

// Longest settings-folder path kept, in UTF-8 bytes (260 with the terminating zero). Longer
// text is cut at the last whole character that fits, so the cut never leaves half a
// character behind.
inline constexpr std::size_t kSettingsFolderMaxBytes = 259;

// documentsFolder + "/Ombrelic", bounded as above. Touches nothing on disk.
std::string SettingsFolderPath(const std::string& documentsFolder);

// SettingsFolderPath, and when nothing of that name exists yet, creates the folder (and the
// documents folder when that is missing too). A failed creation is ignored: the load then
// fails and the save reports false.
std::string PrepareSettingsFolder(const std::string& documentsFolder);

} // namespace Ombrelic
