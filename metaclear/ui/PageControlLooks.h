#pragma once

#include <QColor>
#include <QRect>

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

// A label or value text: "돋움", height 11, bold (flags 0x41), the given colour, on white.
void SetupFontStatic(KVX::KVX_Control::KVX_FontStatic* label, const QColor& text);

// A group box: rounded frame RGB(48, 95, 140), caption background as given, caption "돋움" 11
// points bold in RGB(102, 102, 102). The setters run in the order the pages use.
void SetupGroupBox(KVX::KVX_Control::CXPGroupBox* box, const QColor& background);

// A page command button: style 1 (normal, pressed, disabled), frames side by side, the strip of
// that bitmap resource, then moved to its pixel rectangle (it keeps the size of one frame).
void SetupCommandButton(KVX::KVX_Control::KVX_ButtonEx* button, int bitmapId, const QRect& rect);

// The image list of the pages: "No", "파일명", "경로", "태그유무" (50, 120, 200, 60 pixels),
// one selected row at a time, grid lines and full-row selection, the list font.
void SetupImageListColumns(KVX::KVX_Control::KVX_ListCtrlEx* list);

// The tag list of the metadata page: "태그이름", "태그정보" (120, 220 pixels), several selected
// rows allowed, grid lines and full-row selection, the list font.
void SetupTagListColumns(KVX::KVX_Control::KVX_ListCtrlEx* list);

} // namespace Ombrelic::PageControlLooks
