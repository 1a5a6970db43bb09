#pragma once

#include "app/frame/KVX_PopupBase.h"

// The variant page: altered copies of images ("이미지 변경").
class CSubAdjustDlg : public KVX::KVX_Frame::KVX_PopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 144;

    explicit CSubAdjustDlg(QWidget* parent);
};
