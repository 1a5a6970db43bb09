/*
 * Hands its fixed template id to the base, which builds the window.
 */
#include "pageframe/CMetaDelInfoDlg.h"

CMetaDelInfoDlg::CMetaDelInfoDlg(QWidget* parent) : CProgressInfoDlg(kTemplateId, parent) {}

CMetaDelInfoDlg::~CMetaDelInfoDlg() = default;
