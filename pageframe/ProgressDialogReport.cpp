#include "pageframe/ProgressDialogReport.h"

#include <QPointer>

#include "pageframe/CProgressInfoDlg.h"

namespace KVX::KVX_Frame
{

Ombrelic::ProgressReport ProgressDialogReport(CProgressInfoDlg* dialog)
{
    const QPointer<CProgressInfoDlg> guarded(dialog);
    Ombrelic::ProgressReport report;
    report.show = [guarded] {
        if (guarded) {
            guarded->show();
            guarded->CenterWindow();
        }
    };
    report.setRange = [guarded](int nMax) {
        if (guarded)
            guarded->SetRange(0, nMax);
    };
    report.setPos = [guarded](int nPos) {
        if (guarded)
            guarded->SetPos(nPos);
    };
    report.hide = [guarded] {
        if (guarded)
            guarded->hide();
    };
    return report;
}

} // namespace KVX::KVX_Frame
