#pragma once

#include <optional>
#include <string>

#include "model/SettingsDocument.h"

namespace Ombrelic::Cli
{

// The user's documents and pictures folders, as the program finds them (the XDG user folders);
// empty when they cannot be determined. Neither is created.
std::string DocumentsFolder();
std::string PicturesFolder();

// The save folder a page would use: the folder its settings document remembers (env.xml or
// env_adjust.xml in the settings folder), else the pictures folder. Only reads: unlike the page,
// the command line creates no settings folder.
std::string PageSaveFolder(const SettingsDocument& document);

// Why a folder cannot take output files, or nothing when it can: it must name an existing
// folder. An empty text is refused too (an empty saved folder would put files at the root).
std::optional<std::string> OutputFolderProblem(const std::string& folder);

} // namespace Ombrelic::Cli
