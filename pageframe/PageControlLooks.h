#pragma once

#include <initializer_list>

#include <QColor>
#include <QRect>
#include <Qt>

namespace KVX::KVX_Control
{
class CXPGroupBox;
class KVX_ButtonEx;
class KVX_FontStatic;
class KVX_ListCtrlEx;
} // namespace KVX::KVX_Control

// The looks that the image pages give their controls at initialisation.
namespace Ombrelic::PageControlLooks
{

inline const QColor kLabelText(102, 102, 102);
inline const QColor kValueText(0, 0, 255);
inline const QColor kGroupBorder(48, 95, 140);
inline const QColor kGroupCaption(102, 102, 102);

// A label or value text: "돋움", height 11, the font static's style flags (0x41: bold), the
// given colour, on white.
void SetupFontStatic(KVX::KVX_Control::KVX_FontStatic* label, const QColor& text,
                     unsigned flags = 0x41);

// A group box: rounded frame RGB(48, 95, 140), caption background as given, caption "돋움" 11
// points bold in RGB(102, 102, 102). The setters run in the order the pages use.
void SetupGroupBox(KVX::KVX_Control::CXPGroupBox* box, const QColor& background);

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
