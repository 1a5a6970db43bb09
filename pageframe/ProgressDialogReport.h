#pragma once

#include "model/ProgressReport.h"

class CProgressInfoDlg;

namespace KVX::KVX_Frame
{

// A progress report that drives a page's progress window, to be called on the user-interface
// thread: show on an empty bar (then centre it: only a shown window knows the size of its frame),
// range 0 .. n, position, hide. Once the window is gone its calls do nothing.
Ombrelic::ProgressReport ProgressDialogReport(CProgressInfoDlg* dialog);

} // namespace KVX::KVX_Frame
