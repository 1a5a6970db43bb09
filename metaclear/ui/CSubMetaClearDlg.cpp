#include "metaclear/ui/CSubMetaClearDlg.h"

CSubMetaClearDlg::CSubMetaClearDlg(QWidget* parent) : KVX_PopupBase(kTemplateId, parent)
{
    setObjectName(QStringLiteral("CSubMetaClearDlg"));
}
