#pragma once

#include "app/frame/KVX_PopupBase.h"

// The metadata page: metadata removal from JPEG and PNG files ("메타태그 삭제").
class CSubMetaClearDlg : public KVX::KVX_Frame::KVX_PopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 141;

    explicit CSubMetaClearDlg(QWidget* parent);
};
