#pragma once

#include <QColor>
#include <QFont>
#include <QSize>

namespace KVX::KVX_Control::ControlLooks
{

// The one table of how the kit's controls look: per control kind, the defaults its constructor
// starts from and, where the pages give it a look of their own, that look. The controls read
// their defaults here; pageframe's PageControlLooks reads the pages' looks here.

// The program's face; it is mapped to the installed Korean face at start.
inline constexpr const char* kFace = "돋움";
// The colour that marks the see-through pixels of a bitmap strip.
inline constexpr QColor kStripKey(255, 0, 255);

// A font as a control describes it: a face (UTF-8) and either a height in pixels (> 0 cell
// height, < 0 character height) or, when decipoints is set, a size in tenths of a point at the
// screen's resolution; weight on the 100..900 scale.
struct FontLook {
    const char* face;
    int height = 0;
    int decipoints = 0;
    int weight = 400;
};

// The font of a look, for a screen of dpiY logical dots per inch vertically.
QFont MakeFont(const FontLook& look, int dpiY);

// KVX_FontStatic: what it starts with, and the pages' labels and values (text colour by role).
struct FontStaticLook {
    FontLook font;
    QColor text;
    QColor back;
    bool useBackColor; // fill with back instead of the button-face colour
};
inline constexpr FontStaticLook kFontStatic{.font = {.face = "MS Sans Serif", .height = 8},
                                            .text = QColor(0, 0, 0),
                                            .back = QColor(255, 255, 255),
                                            .useBackColor = false};
inline constexpr FontStaticLook kPageLabel{.font = {.face = kFace, .height = 11},
                                           .text = QColor(102, 102, 102),
                                           .back = QColor(255, 255, 255),
                                           .useBackColor = true};
inline constexpr QColor kPageValueText(0, 0, 255);

// KVX_CheckBoxEx: the strip holds mode + 1 box images. The pages' check boxes have four (empty,
// hover, ticked, disabled) from bitmap 144 and black text.
struct CheckBoxLook {
    int mode;
    QColor text;
    int strip; // bitmap resource, 0: none
};
inline constexpr FontLook kCheckBoxFont{.face = kFace, .height = 12};
inline constexpr CheckBoxLook kCheckBox{.mode = 1, .text = QColor(91, 111, 126), .strip = 0};
inline constexpr CheckBoxLook kPageCheckBox{.mode = 3, .text = QColor(0, 0, 0), .strip = 144};

// KVX_Button (the caption buttons) and KVX_ButtonEx (the command buttons): frame layout, the
// key colour of draw mode 1 and the caption colours, enabled and disabled. The pages' command
// buttons are style 1 (normal, pressed, disabled), frames side by side.
struct FrameButtonLook {
    int style;
    bool horizontal;
    QColor transparent;
    QColor caption;
    QColor disabledCaption;
};
inline constexpr FrameButtonLook kButton{.style = 0,
                                         .horizontal = false,
                                         .transparent = QColor(0, 0, 0),
                                         .caption = QColor(0, 0, 255),
                                         .disabledCaption = QColor(128, 128, 128)};
inline constexpr FrameButtonLook kButtonEx{.style = 0,
                                           .horizontal = false,
                                           .transparent = kButton.transparent,
                                           .caption = kButton.caption,
                                           .disabledCaption = kButton.caption};
inline constexpr FrameButtonLook kPageCommandButton{.style = 1,
                                                    .horizontal = true,
                                                    .transparent = kButtonEx.transparent,
                                                    .caption = kButtonEx.caption,
                                                    .disabledCaption = kButtonEx.disabledCaption};

// KVX_Skin_Button: label font and colour, the key colour kept for its owner, where it stands
// and skin set 0 (the bitmaps of its middle, left cap and right cap, frames in each).
struct SkinButtonLook {
    FontLook font;
    QColor text;
    QColor transparent;
    int top;
    int middle, left, right;
    int frames;
};
inline constexpr SkinButtonLook kSkinButton{.font = {.face = kFace, .height = 11},
                                            .text = QColor(57, 57, 57),
                                            .transparent = QColor(0, 0, 0),
                                            .top = 481,
                                            .middle = 159,
                                            .left = 160,
                                            .right = 161,
                                            .frames = 5};

// KVX_ListCtrlEx: its font (given by SetListFont), the background below the rows, row and
// selection colours, cell text.
struct ListLook {
    FontLook font;
    QColor base;
    QColor evenRow, oddRow;
    QColor selectedRow;
    QColor text;
    int textInset; // pixels between a cell's left edge and its text
};
inline constexpr ListLook kList{.font = {.face = kFace, .decipoints = 120},
                                .base = QColor(255, 255, 255),
                                .evenRow = QColor(255, 255, 255),
                                .oddRow = QColor(255, 255, 255),
                                .selectedRow = QColor(19, 148, 198),
                                .text = QColor(0, 0, 0),
                                .textInset = 2};

// KVX_Skin_HeaderCtrl: its own font, the titles' font and colour, and its height. It is drawn
// from three strips (left edge of the first column, background and face, right edge of every
// column): the bitmaps it loads, and the colours of the built-in strips that stand in for
// missing ones (a top line over the face; the divider's right column).
struct HeaderStrips {
    int first, back, divider;
};
struct BuiltInStripColours {
    QColor topLine, face, divider;
};
struct HeaderLook {
    FontLook font;
    FontLook title;
    QColor titleText;
    int height;
    HeaderStrips strips;
    BuiltInStripColours builtIn;
};
inline constexpr HeaderLook kHeader{
    .font = {.face = kFace, .decipoints = 130},
    .title = {.face = kFace, .decipoints = 90},
    .titleText = QColor(0, 0, 0),
    .height = 30,
    .strips = {.first = 20002, .back = 20003, .divider = 20004},
    .builtIn = {QColor(0, 203, 255), QColor(251, 251, 251), QColor(215, 215, 215)}};

// CXPTabCtrl: font, tab size, the pane and the accent along the selected tab's top, and how a
// tab looks at rest, under the mouse and selected (its fill runs from top to bottom).
struct TabStateLook {
    QColor border;
    QColor text;
    QColor fillTop, fillBottom;
};
struct TabLook {
    FontLook font;
    QSize itemSize;
    QColor pane;
    QColor accent;
    TabStateLook rest, hot, selected;
};
inline constexpr TabLook kTab{.font = {.face = kFace, .height = -11},
                              .itemSize = QSize(100, 24),
                              .pane = QColor(255, 255, 255),
                              .accent = QColor(48, 95, 140),
                              .rest = {QColor(176, 190, 206), QColor(90, 101, 112),
                                       QColor(248, 250, 252), QColor(229, 234, 240)},
                              .hot = {QColor(128, 156, 186), QColor(47, 74, 102),
                                      QColor(255, 255, 255), QColor(232, 240, 248)},
                              .selected = {QColor(176, 190, 206), QColor(30, 43, 56),
                                           QColor(255, 255, 255), QColor(255, 255, 255)}};

// CXPGroupBox takes its defaults from the palette; the pages' group boxes have this frame, this
// caption colour and a bold 11-point caption.
struct GroupBoxLook {
    QColor border;
    QColor captionText;
    const char* face;
    int points;
    bool bold;
};
inline constexpr GroupBoxLook kPageGroupBox{.border = QColor(48, 95, 140),
                                            .captionText = QColor(102, 102, 102),
                                            .face = kFace,
                                            .points = 11,
                                            .bold = true};

// The focus indicator of the painted controls (buttons, check boxes, tabs), shown while the
// control holds the focus that the keyboard gave it: a dotted frame this far inside the control
// (or the tab), in this colour.
struct FocusLook {
    QColor colour;
    int inset;
};
inline constexpr FocusLook kFocus{.colour = QColor(30, 43, 56), .inset = 3};

} // namespace KVX::KVX_Control::ControlLooks
