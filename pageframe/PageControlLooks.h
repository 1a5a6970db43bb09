#pragma once

#include <initializer_list>

#include <QColor>
#include <QRect>
#include <Qt>

#include "controls/ControlLooks.h"
#include "controls/KVX_FontStatic.h"

namespace KVX::KVX_Control
{
class CXPGroupBox;
class KVX_ButtonEx;
class KVX_CheckBoxEx;
class KVX_ListCtrlEx;
} // namespace KVX::KVX_Control

// The looks that the image pages give their controls at initialisation, taken from the
// controls' table of looks.
namespace Ombrelic::PageControlLooks
{

inline constexpr QColor kLabelText = KVX::KVX_Control::ControlLooks::kPageLabel.text;
inline constexpr QColor kValueText = KVX::KVX_Control::ControlLooks::kPageValueText;
inline constexpr QColor kGroupBorder = KVX::KVX_Control::ControlLooks::kPageGroupBox.border;
inline constexpr QColor kGroupCaption = KVX::KVX_Control::ControlLooks::kPageGroupBox.captionText;

// A label or value text: "돋움", height 11, the font static's style flags (bold unless told
// otherwise), the given colour, on white.
void SetupFontStatic(KVX::KVX_Control::KVX_FontStatic* label, const QColor& text,
                     unsigned flags = KVX::KVX_Control::KVX_FontStatic::BoldLabel);

// A group box: rounded frame RGB(48, 95, 140), caption background as given, caption "돋움" 11
// points bold in RGB(102, 102, 102). The setters run in the order the pages use.
void SetupGroupBox(KVX::KVX_Control::CXPGroupBox* box, const QColor& background);

// A page check box: four box images (empty, hover, ticked, disabled) from bitmap 144, black
// text.
void SetupCheckBox(KVX::KVX_Control::KVX_CheckBoxEx* box);

// A page command button: style 1 (normal, pressed, disabled), frames side by side, the strip of
// that bitmap resource, then moved to its pixel rectangle (it keeps the size of one frame).
void SetupCommandButton(KVX::KVX_Control::KVX_ButtonEx* button, int bitmapId, const QRect& rect);

// The image list of the pages: "No", "파일명", "경로", "태그유무" (50, 120, 200, 60 pixels),
// one selected row at a time, grid lines and full-row selection, the list font.
void SetupImageListColumns(KVX::KVX_Control::KVX_ListCtrlEx* list);

// One column of a report list: heading, alignment and width in pixels.
struct ReportColumn {
    const char* heading;
    Qt::Alignment alignment;
    int width;
};

// Grid lines and full-row selection added to the list's styles, the list font, then the columns
// in order, each inserted at eight pixels per byte of its heading and then given its own width.
void SetupReportList(KVX::KVX_Control::KVX_ListCtrlEx* list,
                     std::initializer_list<ReportColumn> columns);

} // namespace Ombrelic::PageControlLooks
