#include "app/StartArguments.h"

#include <QDir>
#include <QUrl>

namespace
{

// Qt's options that take the next argument as their value (those of QGuiApplication and
// QApplication, as their documentation lists them).
bool TakesValue(const QString& option)
{
    static const QStringList kWithValue = {
        QStringLiteral("-platform"),
        QStringLiteral("-platformpluginpath"),
        QStringLiteral("-platformtheme"),
        QStringLiteral("-plugin"),
        QStringLiteral("-qwindowgeometry"),
        QStringLiteral("-qwindowicon"),
        QStringLiteral("-qwindowtitle"),
        QStringLiteral("-display"),
        QStringLiteral("-geometry"),
        QStringLiteral("-title"),
        QStringLiteral("-name"),
        QStringLiteral("-style"),
        QStringLiteral("-stylesheet"),
        QStringLiteral("-session"),
        QStringLiteral("-widgetcount"),
    };
    // Qt also reads "--platform" for "-platform".
    const QString single = option.startsWith(QStringLiteral("--")) ? option.mid(1) : option;
    return kWithValue.contains(single);
}

} // namespace

QStringList FilesFromArguments(const QStringList& arguments, const QString& workingFolder)
{
    QStringList files;
    const QDir base(workingFolder);
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnded && argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            if (!argument.contains(QLatin1Char('=')) && TakesValue(argument))
                ++i;
            continue;
        }
        if (argument.isEmpty())
            continue;
        QString path = argument;
        if (argument.contains(QStringLiteral("://"))) {
            // An address: a local file's is its path, any other names no file of this machine.
            const QUrl url(argument);
            if (url.isValid() && !url.scheme().isEmpty()) {
                if (!url.isLocalFile())
                    continue;
                path = url.toLocalFile();
            }
        }
        files.push_back(QDir::cleanPath(base.absoluteFilePath(path)));
    }
    return files;
}
