/*
 * Answers the pickers from an installed hook or, without one, from Qt's dialogs. The hook gets the
 * filter in the program's own form; it is converted just for the Qt dialog. The folder picker
 * brings both sources into one list before it decides whether anything was picked.
 */
#include "FileDialogs.h"

#include <QFileDialog>

namespace Ombrelic
{

namespace
{
FileDialogHook g_hook;
} // namespace

void SetFileDialogHook(FileDialogHook hook)
{
    g_hook = std::move(hook);
}

QString ToQtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList qtFilters;
    // Takes description and pattern in pairs and drops a last description without a pattern.
    // "A|*.a;*.b|B|*.c" gives "A (*.a *.b);;B (*.c)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        qtFilters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return qtFilters.join(QStringLiteral(";;"));
}

QStringList PickOpenFiles(QWidget* owner, const QString& title, const QString& filter,
                          const QString& folder)
{
    if (g_hook)
        return g_hook({FileDialogRequest::Kind::OpenFiles, owner, title, filter, folder});
    return QFileDialog::getOpenFileNames(owner, title, folder, ToQtFilter(filter));
}

std::optional<QString> PickFolder(QWidget* owner, const QString& title)
{
    QStringList answer;
    if (g_hook)
        answer = g_hook({FileDialogRequest::Kind::Folder, owner, title, QString(), QString()});
    else
        answer << QFileDialog::getExistingDirectory(owner, title);
    // A cancelled Qt dialog gives an empty string, a hook may give an empty list; both mean no
    // folder.
    if (answer.isEmpty() || answer.front().isEmpty())
        return std::nullopt;
    return answer.front();
}

} // namespace Ombrelic
