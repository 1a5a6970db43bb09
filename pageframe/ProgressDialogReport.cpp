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
            // A second run opens on an empty bar, not on the last run's full one, until its own
            // range is set.
            guarded->SetPos(0);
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
