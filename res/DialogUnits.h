#pragma once

#include <optional>

namespace Ombrelic
{

// Dialog units of a template become pixels through the base units of the template font, with no
// DPI scaling. Only the two sizes of "MS Shell Dlg" that the templates use are known.
struct DialogBaseUnits {
    int x = 0; // average character width in pixels
    int y = 0; // character height in pixels
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// a * b / c, rounded half away from zero; c == 0 gives -1 (as the system routine does).
int MulDiv(int a, int b, int c);

// 8 pt: 6 x 13, 9 pt: 7 x 14; any other size: none.
std::optional<DialogBaseUnits> BaseUnitsForPointSize(int pointSize);

// One coordinate or length: x px = MulDiv(dlu, base x, 4), y px = MulDiv(dlu, base y, 8).
// An unknown point size gives 0.
int DluToPixelsX(int dlu, int pointSize);
int DluToPixelsY(int dlu, int pointSize);

// A control rectangle: its edges are converted one by one (left, top, right, bottom), so
// neighbouring controls keep touching after rounding; width and height follow from the edges.
PixelRect MapDialogRect(int x, int y, int width, int height, int pointSize);

} // namespace Ombrelic
