/*
 * Passes this window's own template id and the parent on to the base progress window.
 */
#include "imagedown/ui/CThumbImg_InfoDlg.h"

CThumbImg_InfoDlg::CThumbImg_InfoDlg(QWidget* parent) : CProgressInfoDlg(kTemplateId, parent) {}

CThumbImg_InfoDlg::~CThumbImg_InfoDlg() = default;
