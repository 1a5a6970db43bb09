#pragma once

#include "pageframe/CProgressInfoDlg.h"
#include "res/ResourceIds.h"

// Progress window of the search page while a result page loads ("이미지수집 진행").
class CThumbImg_InfoDlg : public CProgressInfoDlg
{
    Q_OBJECT

  public:
    static constexpr int kTemplateId = Ombrelic::ResourceId::kThumbProgressTemplate;

    explicit CThumbImg_InfoDlg(QWidget* parent);
    ~CThumbImg_InfoDlg() override;
};
