#include "res/ResourceLoader.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

namespace Ombrelic
{

QString BitmapResourcePath(int id)
{
    return QStringLiteral(":/bitmaps/%1.png").arg(id);
}

QString DialogTemplatePath(int id)
{
    return QStringLiteral(":/dialogs/%1.tsv").arg(id);
}

QString BitmapResourcePath2x(int id)
{
    return QStringLiteral(":/bitmaps/%1@2x.png").arg(id);
}

QPixmap LoadBitmapResource(int id)
{
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return LoadBitmapResource(id, app ? app->devicePixelRatio() : 1.0);
}

QPixmap LoadBitmapResource(int id, qreal devicePixelRatio)
{
    const QString path = BitmapResourcePath(id);
    if (!QFile::exists(path))
        return {};
    const QString doubled = BitmapResourcePath2x(id);
    if (devicePixelRatio > 1.0 && QFile::exists(doubled)) {
        QPixmap pixmap(doubled);
        if (!pixmap.isNull()) {
            pixmap.setDevicePixelRatio(2.0);
            return pixmap;
        }
    }
    return QPixmap(path);
}

QIcon LoadIconResource(int id)
{
    QIcon icon;
    for (const QString& path :
         {QStringLiteral(":/icons/%1.png").arg(id), QStringLiteral(":/icons/%1_32.png").arg(id)}) {
        // QIcon takes a file name without opening the file and is then no longer null, so a
        // missing file must be skipped to keep the icon null.
        if (QFile::exists(path))
            icon.addFile(path);
    }
    return icon;
}

std::optional<DialogTemplate> LoadDialogTemplate(int id)
{
    QFile file(DialogTemplatePath(id));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    auto dialog = ParseDialogTemplate(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // A table filed under the wrong name would hand a page someone else's controls.
    if (dialog && dialog->id != id)
        return std::nullopt;
    return dialog;
}

} // namespace Ombrelic
