#pragma once

#include <QFont>
#include <QString>

namespace KVX::KVX_Draw
{

// Maps the face names the program asks for ("돋움") to the installed Korean face (UnDotum).
// Called once at start, before any control makes a font; calling it again does no harm.
void InstallFontSubstitutions();

// A font as a logical font description asks for it. height > 0 is the cell height (the pixel
// size is chosen so that ascent + descent equals it, or comes closest below), height < 0 is the
// character height in pixels, 0 the default size. weight is on the 100..900 scale (400 normal,
// 700 bold, 900 heavy).
QFont MakeLogicalFont(const QString& face, int height, int weight = 400, bool italic = false,
                      bool underline = false);

} // namespace KVX::KVX_Draw
