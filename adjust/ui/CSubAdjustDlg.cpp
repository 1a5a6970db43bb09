#include "adjust/ui/CSubAdjustDlg.h"

CSubAdjustDlg::CSubAdjustDlg(QWidget* parent) : KVX_PopupBase(kTemplateId, parent)
{
    setObjectName(QStringLiteral("CSubAdjustDlg"));
}
