#include "res/ResourceLoader.h"

#include <QFile>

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

QPixmap LoadBitmapResource(int id)
{
    const QString path = BitmapResourcePath(id);
    if (!QFile::exists(path))
        return {};
    return QPixmap(path);
}

QIcon LoadIconResource(int id)
{
    QIcon icon;
    for (const QString& path :
         {QStringLiteral(":/icons/%1.png").arg(id), QStringLiteral(":/icons/%1_32.png").arg(id)}) {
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
