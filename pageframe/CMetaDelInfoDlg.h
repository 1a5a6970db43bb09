#pragma once

#include "pageframe/CProgressInfoDlg.h"
#include "res/ResourceIds.h"

// Progress window of the whole-list runs of the metadata and variant pages ("메타정보삭제 진행").
class CMetaDelInfoDlg : public CProgressInfoDlg
{
    Q_OBJECT

  public:
    static constexpr int kTemplateId = Ombrelic::ResourceId::kMetaDelProgressTemplate;

    explicit CMetaDelInfoDlg(QWidget* parent);
    ~CMetaDelInfoDlg() override;
};
