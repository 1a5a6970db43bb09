#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

class QWidget;

namespace Ombrelic
{

// Test hook for the file and folder pickers: when installed, the pickers return its answer
// without showing anything. The request tells which picker was asked and with what.
struct FileDialogRequest {
    enum class Kind { OpenFiles, Folder };
    Kind kind = Kind::OpenFiles;
    QWidget* owner = nullptr;
    QString title;
    QString filter; // the program's "Text(*.a)|*.a" form, for OpenFiles
    QString folder; // where the OpenFiles picker starts
};
using FileDialogHook = std::function<QStringList(const FileDialogRequest&)>;
void SetFileDialogHook(FileDialogHook hook);

// Multi-selection open-file dialog. The filter is given in the "Description|pattern;pattern"
// form the pages use; the dialog starts in `folder`. Returns the picked paths, empty when
// cancelled.
QStringList PickOpenFiles(QWidget* owner, const QString& title, const QString& filter,
                          const QString& folder);

// Folder picker. Returns the picked folder, or nothing when cancelled.
std::optional<QString> PickFolder(QWidget* owner, const QString& title);

// "ImageFile(*.jpg, *.png)|*.jpg;*.png" becomes "ImageFile(*.jpg, *.png) (*.jpg *.png)".
QString ToQtFilter(const QString& filter);

} // namespace Ombrelic
