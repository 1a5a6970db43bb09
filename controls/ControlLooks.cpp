#include "controls/ControlLooks.h"

#include <QString>

#include "controls/LogicalFont.h"
#include "res/DialogUnits.h"

namespace KVX::KVX_Control::ControlLooks
{

QFont MakeFont(const FontLook& look, int dpiY)
{
    // A point size at the screen's resolution becomes a character height in pixels.
    const int height =
        look.decipoints != 0 ? -Ombrelic::MulDiv(look.decipoints, dpiY, 720) : look.height;
    return KVX_Draw::MakeLogicalFont(QString::fromUtf8(look.face), height, look.weight);
}

} // namespace KVX::KVX_Control::ControlLooks
