/*
 * Converts dialog units to pixels in whole numbers: the point size selects the base units, and
 * MulDiv scales and rounds by them.
 */
#include "res/DialogUnits.h"

#include <cstdint>
#include <cstdlib>

namespace Ombrelic
{

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is formed in 64 bits, since two ints can multiply past the range of int.
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    // Division cuts towards zero, so a remainder of at least half of c moves the quotient one step
    // away from it: 3 * 6 / 4 is 4 remainder 2 and becomes 5, and -18 / 4 becomes -5.
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<std::int64_t>(c)))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    return static_cast<int>(quotient);
}

std::optional<DialogBaseUnits> BaseUnitsForPointSize(int pointSize)
{
    switch (pointSize) {
    case 8:
        return DialogBaseUnits{6, 13};
    case 9:
        return DialogBaseUnits{7, 14};
    default:
        return std::nullopt;
    }
}

int DluToPixelsX(int dlu, int pointSize)
{
    const auto base = BaseUnitsForPointSize(pointSize);
    return base ? MulDiv(dlu, base->x, 4) : 0;
}

int DluToPixelsY(int dlu, int pointSize)
{
    const auto base = BaseUnitsForPointSize(pointSize);
    return base ? MulDiv(dlu, base->y, 8) : 0;
}

PixelRect MapDialogRect(int x, int y, int width, int height, int pointSize)
{
    // At 8 pt, x 1 and width 1 give the edges 2 and 3, so a width of 1 pixel; the width converted
    // alone would give 2.
    const int left = DluToPixelsX(x, pointSize);
    const int top = DluToPixelsY(y, pointSize);
    const int right = DluToPixelsX(x + width, pointSize);
    const int bottom = DluToPixelsY(y + height, pointSize);
    return PixelRect{left, top, right - left, bottom - top};
}

} // namespace Ombrelic
