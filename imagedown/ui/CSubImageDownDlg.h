#pragma once

#include "app/frame/KVX_PopupBase.h"

// The search page: image search and download ("이미지 수집").
class CSubImageDownDlg : public KVX::KVX_Frame::KVX_PopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 142;

    explicit CSubImageDownDlg(QWidget* parent);
};
