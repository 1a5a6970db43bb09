#include "pageframe/PageControlLooks.h"

#include <QString>

#include "controls/CXPGroupBox.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_FontStatic.h"
#include "controls/KVX_ListCtrlEx.h"

namespace Ombrelic::PageControlLooks
{

namespace
{

const QString kFace = QStringLiteral("돋움");

} // namespace

using KVX::KVX_Control::KVX_ListCtrlEx;

void SetupReportList(KVX_ListCtrlEx* list, std::initializer_list<ReportColumn> columns)
{
    list->SetExtendedStyle(list->GetExtendedStyle() | KVX_ListCtrlEx::LVS_EX_GRIDLINES |
                           KVX_ListCtrlEx::LVS_EX_FULLROWSELECT);
    list->SetListFont();
    int index = 0;
    for (const ReportColumn& column : columns) {
        const QString heading = QString::fromUtf8(column.heading);
        // Inserted at eight pixels per byte of its heading, then given its own width.
        const int nCol = list->InsertColumn(index++, heading, column.alignment,
                                            8 * static_cast<int>(heading.toUtf8().size()));
        list->SetColumnWidth(nCol, column.width);
    }
}

void SetupFontStatic(KVX::KVX_Control::KVX_FontStatic* label, const QColor& text, unsigned flags)
{
    label->SetFontStyle(kFace, 11, text, flags);
    label->m_crBack = QColor(255, 255, 255);
    label->m_bUseBackColor = true;
}

void SetupGroupBox(KVX::KVX_Control::CXPGroupBox* box, const QColor& background)
{
    box->SetBorderColor(kGroupBorder);
    box->SetBackgroundColor(background);
    box->SetFontName(kFace, 0);
    box->SetFontSize(11);
    box->SetFontBold(true);
    box->SetCaptionTextColor(kGroupCaption);
}

void SetupCommandButton(KVX::KVX_Control::KVX_ButtonEx* button, int bitmapId, const QRect& rect)
{
    button->m_nStyle = 1;
    button->m_bHorizontal = true;
    button->SetBitmap(bitmapId);
    button->setGeometry(rect);
}

void SetupImageListColumns(KVX_ListCtrlEx* list)
{
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    SetupReportList(list, {{"No", Qt::AlignHCenter, 50},
                           {"파일명", Qt::AlignHCenter, 120},
                           {"경로", Qt::AlignLeft, 200},
                           {"태그유무", Qt::AlignHCenter, 60}});
}

} // namespace Ombrelic::PageControlLooks
