#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "res/DialogUnits.h"

namespace Ombrelic
{

enum class DialogControlKind {
    Button,        // push button
    DefaultButton, // push button that is the template's default
    CheckBox,
    GroupBox,
    Static, // text label
    Icon,   // static showing the program icon
    Edit,
    ListView,
    Progress,
    Tab,
    Slider,
    ComboBox,
};

// The word used for a kind in the template tables ("button", "groupbox", ...).
std::string_view ControlKindName(DialogControlKind kind);
std::optional<DialogControlKind> ControlKindFromName(std::string_view name);

// A push button drawn from a bitmap strip: the strip's bitmap resource and the rectangle in
// pixels that the button takes in place of its mapped one.
struct ButtonStrip {
    int bitmapId = 0;
    PixelRect rect;
};

// One control of a dialog template. The rectangle is in dialog units, as in the table; styles are
// the table's comma-separated words ("readonly", "centre", "border", ...). Static controls that
// no code addresses carry id -1.
struct DialogControl {
    int id = -1;
    DialogControlKind kind = DialogControlKind::Static;
    std::string text; // UTF-8, kept exactly (a trailing space is part of the text)
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<std::string> styles;
    std::optional<ButtonStrip> strip; // push buttons drawn from a bitmap only

    bool HasStyle(std::string_view style) const;
};

// A dialog template: size in dialog units of its "MS Shell Dlg" font (8 or 9 pt), title,
// window styles and controls in table order (which is also the tab order).
struct DialogTemplate {
    int id = 0;
    int width = 0;
    int height = 0;
    int pointSize = 8;
    std::string title;
    std::vector<std::string> styles;
    std::vector<DialogControl> controls;

    bool HasStyle(std::string_view style) const;
    const DialogControl* FindControl(int controlId) const; // null when absent
    PixelRect SizeInPixels() const;                        // x and y are 0
    PixelRect ControlRectInPixels(const DialogControl& control) const;
};

// Parses a template table: '#' lines and blank lines are skipped; fields are separated by tabs.
//   template <id> <width> <height> <point size> <title> <styles>
//   control  <id> <kind> <text> <x> <y> <width> <height> <styles>
//            [<bitmap> <pixel x> <pixel y> <pixel width> <pixel height>]
// The five bracketed fields go together: a push button drawn from that bitmap's strip, at that
// pixel rectangle. The template line comes first and once. Anything malformed (wrong field count,
// a number that is not one, a negative size, an unknown kind or point size, a control id given
// twice, a strip on a control that is no push button or of a bitmap id below 1) gives none.
std::optional<DialogTemplate> ParseDialogTemplate(std::string_view table);

} // namespace Ombrelic
