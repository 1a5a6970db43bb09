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
// The same bitmap drawn at twice the size, ":/bitmaps/<id>@2x.png": the same frames in the same
// places, each twice as wide and high.
QString BitmapResourcePath2x(int id);
QString DialogTemplatePath(int id);

// The bitmap of that id at its own logical size; a null pixmap when there is none. Needs the
// application object (QGuiApplication), as every pixmap does. Where the screens' device pixel
// ratio is above 1 it is the double-size picture with a device pixel ratio of 2 (same logical
// size), so it stays sharp on such a screen.
QPixmap LoadBitmapResource(int id);
// The same for a given device pixel ratio.
QPixmap LoadBitmapResource(int id, qreal devicePixelRatio);

// The icon of that id with all its sizes; a null icon when there is none.
QIcon LoadIconResource(int id);

// The dialog template of that id; none when it is missing or does not parse.
std::optional<DialogTemplate> LoadDialogTemplate(int id);

} // namespace Ombrelic
