/*
 * Gives a page's existing controls their common appearance. Labels, group boxes, check boxes and
 * command buttons copy their values from the table of looks, while what differs between controls
 * of one kind, such as text colour, caption background, bitmap or rectangle, comes from the
 * caller. Report lists take their columns from the caller instead, and the image list is one such
 * list with four fixed columns.
 */
#include "pageframe/PageControlLooks.h"

#include <QString>

#include "controls/CXPGroupBox.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_CheckBoxEx.h"
#include "controls/KVX_ListCtrlEx.h"

namespace Ombrelic::PageControlLooks
{

namespace Looks = KVX::KVX_Control::ControlLooks;
using KVX::KVX_Control::KVX_ListCtrlEx;

void SetupReportList(KVX_ListCtrlEx* list, std::initializer_list<ReportColumn> columns)
{
    // The two styles are OR-ed into the present ones, so styles set earlier stay on.
    list->SetExtendedStyle(list->GetExtendedStyle() | KVX_ListCtrlEx::LVS_EX_GRIDLINES |
                           KVX_ListCtrlEx::LVS_EX_FULLROWSELECT);
    list->SetListFont();
    int index = 0;
    for (const ReportColumn& column : columns) {
        const QString heading = QString::fromUtf8(column.heading);
        // Inserted at eight pixels per byte of its heading, then given its own width.
        const int nCol = list->InsertColumn(index++, heading, column.alignment,
                                            8 * static_cast<int>(heading.toUtf8().size()));
        // The heading "파일명" is nine UTF-8 bytes, so its column is inserted at 72 pixels and set to
        // 120 here. The index that InsertColumn returned is used, not the requested one.
        list->SetColumnWidth(nCol, column.width);
    }
}

void SetupFontStatic(KVX::KVX_Control::KVX_FontStatic* label, const QColor& text, unsigned flags)
{
    const Looks::FontStaticLook& look = Looks::kPageLabel;
    // The colour is the parameter and not the look's own, so labels and value texts can share face
    // and height.
    label->SetFontStyle(QString::fromUtf8(look.font.face), look.font.height, text, flags);
    label->SetBackColor(look.back);
    label->SetUseBackColor(look.useBackColor);
}

void SetupGroupBox(KVX::KVX_Control::CXPGroupBox* box, const QColor& background)
{
    const Looks::GroupBoxLook& look = Looks::kPageGroupBox;
    box->SetBorderColor(look.border);
    box->SetBackgroundColor(background);
    box->SetFontName(QString::fromUtf8(look.face), 0);
    box->SetFontSize(look.points);
    box->SetFontBold(look.bold);
    box->SetCaptionTextColor(look.captionText);
}

void SetupCheckBox(KVX::KVX_Control::KVX_CheckBoxEx* box)
{
    box->SetMode(Looks::kPageCheckBox.mode);
    box->SetTextColor(Looks::kPageCheckBox.text);
    box->SetBitmap(Looks::kPageCheckBox.strip);
}

void SetupCommandButton(KVX::KVX_Control::KVX_ButtonEx* button, int bitmapId, const QRect& rect)
{
    button->SetStyle(Looks::kPageCommandButton.style);
    button->SetHorizontal(Looks::kPageCommandButton.horizontal);
    button->SetBitmap(bitmapId);
    button->setGeometry(rect);
}

void SetupImageListColumns(KVX_ListCtrlEx* list)
{
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // PageImageList fills these columns by index, 0 to 3, and converts the texts of 1 and 2 from
    // local paths; a change of order here must be made there too.
    SetupReportList(list, {{"No", Qt::AlignHCenter, 50},
                           {"파일명", Qt::AlignHCenter, 120},
                           {"경로", Qt::AlignLeft, 200},
                           {"태그유무", Qt::AlignHCenter, 60}});
}

} // namespace Ombrelic::PageControlLooks
