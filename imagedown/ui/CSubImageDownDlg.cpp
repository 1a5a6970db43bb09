#include "imagedown/ui/CSubImageDownDlg.h"

CSubImageDownDlg::CSubImageDownDlg(QWidget* parent) : KVX_PopupBase(kTemplateId, parent)
{
    setObjectName(QStringLiteral("CSubImageDownDlg"));
}
