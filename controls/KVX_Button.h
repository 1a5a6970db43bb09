#pragma once

#include "controls/KVX_FrameButton.h"

namespace KVX::KVX_Control
{

// The main window's caption buttons: a strip of frames (five for style 4: normal, hover,
// pressed, checked, disabled), lit while the mouse rests over it, always the size of one frame
// (moved with 22 x 22 and a 20 x 20 frame, it is 20 x 20). An optional caption is drawn
// centred, blue, or grey on the disabled frame.
class KVX_Button : public KVX_FrameButton
{
    Q_OBJECT

  public:
    explicit KVX_Button(QWidget* parent = nullptr);
    ~KVX_Button() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    bool m_bMouseHeld = false;
};

} // namespace KVX::KVX_Control
