#pragma once

#include <QImage>
#include <QString>

namespace OmbrelicResGen
{

// Faces of a push button. The page buttons use the first, third and fifth (normal, pressed,
// disabled); the composed paging buttons use all five in this order.
enum class ButtonFace { Normal, Hover, Pressed, Checked, Disabled };

// A page command button strip: three frames of width x 26 side by side (normal, pressed,
// disabled) with the label painted centred in each. An empty label gives a plain face.
QImage LabelledButtonStrip(int buttonWidth, const QString& label);

// Parts of the composed paging button, five frames each (normal, hover, pressed, checked,
// disabled), magenta outside the rounded corners: the middle column (5 x 26) and the two caps
// (30 x 26, frames 6 wide).
QImage SkinMiddleStrip();
QImage SkinCapStrip(bool left);

// The check box images: four 13 x 13 boxes (empty, hover, ticked, disabled).
QImage CheckBoxStrip();

} // namespace OmbrelicResGen
