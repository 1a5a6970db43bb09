#pragma once

#include <optional>

#include <QIcon>
#include <QPixmap>
#include <QString>

#include "res/DialogTemplate.h"

namespace Ombrelic
{

// The embedded resources: bitmaps ":/bitmaps/<id>.png", icons ":/icons/<id>.png" (with a small
// hand-sized variant ":/icons/<id>_32.png"), dialog templates ":/dialogs/<id>.tsv". They are
// linked into every program that links the res library; nothing has to be initialised first.
QString BitmapResourcePath(int id);
QString DialogTemplatePath(int id);

// The bitmap of that id at its own size; a null pixmap when there is none. Needs the
// application object (QGuiApplication), as every pixmap does.
QPixmap LoadBitmapResource(int id);

// The icon of that id with all its sizes; a null icon when there is none.
QIcon LoadIconResource(int id);

// The dialog template of that id; none when it is missing or does not parse.
std::optional<DialogTemplate> LoadDialogTemplate(int id);

} // namespace Ombrelic
