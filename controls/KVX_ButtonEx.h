#pragma once

#include "controls/KVX_FrameButton.h"

namespace KVX::KVX_Control
{

// The pages' command buttons: a strip with the label painted into each frame (style 1:
// normal, pressed, disabled), no hover. After each paint the button takes the size of one
// frame, so a button laid out at 120 x 30 over a 360 x 26 strip becomes 120 x 26. An optional
// caption is drawn blue, 5 pixels in from the left, vertically centred.
class KVX_ButtonEx : public KVX_FrameButton
{
    Q_OBJECT

  public:
    explicit KVX_ButtonEx(QWidget* parent = nullptr);
    ~KVX_ButtonEx() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace KVX::KVX_Control
