#pragma once

#include <optional>
#include <string>
#include <vector>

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

// The files a command works on. Without bRecursive the paths as given (a folder among them is
// refused later, as any other path that is no picture). With it a folder stands for the JPEG and
// PNG files in it and its subfolders (ExpandPictureFolders), and subfolders[i] is the folder of
// files[i] relative to the folder named, which its copies keep under the output folder.
struct SourceFiles {
    std::vector<std::string> files;
    std::vector<std::string> subfolders; // empty texts for paths given as files
};

// The sources, or the reason there are none: past kMaxFolderPictures the run is refused rather
// than cut short.
struct SourcesOrProblem {
    SourceFiles sources;
    std::optional<std::string> problem;
};
SourcesOrProblem GatherSources(const std::vector<std::string>& paths, bool bRecursive);

// `folder` + "/" + `subfolder` (just `folder` for an empty one), made with its parents when
// missing; the reason when it cannot be made or is no folder.
struct MadeFolder {
    std::string path;
    std::optional<std::string> problem;
};
MadeFolder MakeSubfolder(const std::string& folder, const std::string& subfolder);

} // namespace Ombrelic::Cli
