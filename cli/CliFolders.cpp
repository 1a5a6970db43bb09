/*
 * Settles which pictures a command reads and which folder it writes to. Problems come back as
 * optional text, so a caller tests the problem before it uses the sources or the path beside it.
 * GatherSources supplies the subfolder names that MakeSubfolder can append to an output folder.
 */
#include "cli/CliFolders.h"

#include "cli/TerminalText.h"

#include <filesystem>
#include <system_error>

#include <QFile>
#include <QStandardPaths>

#include "imageio/PictureFolders.h"
#include "model/SettingsFolder.h"

namespace Ombrelic::Cli
{

namespace
{

std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

std::string DocumentsFolder()
{
    return LocalPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

std::string PicturesFolder()
{
    return LocalPath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

std::string PageSaveFolder(const SettingsDocument& document)
{
    return document.LoadSaveFolder(SettingsFolderPath(DocumentsFolder()))
        .value_or(PicturesFolder());
}

std::optional<std::string> OutputFolderProblem(const std::string& folder)
{
    if (folder.empty())
        return "no output folder: give one with -o DIR";
    std::error_code error;
    // A query that fails, as on a missing path, also gives false, so it ends in this refusal
    // instead of an exception.
    if (!std::filesystem::is_directory(folder, error))
        return "output folder " + ShortText(folder) + " is not an existing folder";
    return std::nullopt;
}

SourcesOrProblem GatherSources(const std::vector<std::string>& paths, bool bRecursive)
{
    SourcesOrProblem gathered;
    if (!bRecursive) {
        gathered.sources.files = paths;
        // Keeps both lists the same length, so subfolders[i] exists for each files[i].
        gathered.sources.subfolders.assign(paths.size(), std::string());
        return gathered;
    }
    PictureFileList list = ExpandPictureFolders(paths, kMaxFolderPictures);
    // Returns before the lists are moved, so a refused run leaves the sources empty.
    if (list.truncated) {
        gathered.problem = "the folders hold more than " + std::to_string(kMaxFolderPictures) +
                           " pictures; name fewer folders or smaller ones";
        return gathered;
    }
    gathered.sources.files = std::move(list.files);
    gathered.sources.subfolders = std::move(list.subfolders);
    return gathered;
}

MadeFolder MakeSubfolder(const std::string& folder, const std::string& subfolder)
{
    MadeFolder made;
    made.path = subfolder.empty() ? folder : folder + "/" + subfolder;
    // The output folder itself is neither made nor checked here; OutputFolderProblem does that
    // check.
    if (subfolder.empty())
        return made;
    std::error_code error;
    std::filesystem::create_directories(made.path, error);
    // A folder that already exists sets no error, so several copies may share one subfolder.
    if (error)
        made.problem = "the folder " + ShortText(made.path) + " cannot be made: " + error.message();
    else if (!std::filesystem::is_directory(made.path, error))
        made.problem = "the folder " + ShortText(made.path) + " is not a folder";
    return made;
}

} // namespace Ombrelic::Cli
