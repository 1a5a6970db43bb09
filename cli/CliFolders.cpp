#include "cli/CliFolders.h"

#include "cli/TerminalText.h"

#include <filesystem>

#include <QFile>
#include <QStandardPaths>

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
    if (!std::filesystem::is_directory(folder, error))
        return "output folder " + ShortText(folder) + " is not an existing folder";
    return std::nullopt;
}

} // namespace Ombrelic::Cli
