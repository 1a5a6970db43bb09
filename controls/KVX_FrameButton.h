#pragma once

#include <memory>

#include <QAbstractButton>
#include <QColor>
#include <QRect>

#include "controls/KVX_MemBm.h"

namespace KVX::KVX_Control
{

// What KVX_Button and KVX_ButtonEx share: the field layout, the strip of frames and the copy
// of one frame onto the button. The caller sets m_nStyle and m_bHorizontal, then SetBitmap,
// then moves the button; the other fields are set directly and shown at the next repaint.
class KVX_FrameButton : public QAbstractButton
{
    Q_OBJECT

  public:
    explicit KVX_FrameButton(QWidget* parent = nullptr);
    ~KVX_FrameButton() override;

    // Takes the strip, works out the frame size from m_nStyle and m_bHorizontal and gives the
    // button that size. False (and no strip: the button draws nothing) for a null bitmap or a
    // missing resource.
    bool SetBitmap(const QPixmap& bitmap);
    bool SetBitmap(int resourceId);

    // A template control that starts disabled is hidden.
    void PreSubclassWindow();

    QSize sizeHint() const override;

    QColor m_crTransparent = QColor(0, 0, 0);
    int m_nDrawMode = 0;
    bool m_bTrackHover = true;
    bool m_bHover = false;
    bool m_bChecked = false;
    QRect m_rcFrame;
    std::unique_ptr<KVX::KVX_Draw::KVX_MemBm> m_pStrip;
    bool m_bHorizontal = false;
    int m_nState = 0;
    int m_nStyle = 0;
    QString m_strCaption;

  protected:
    // Source rectangle of a frame in the strip, cut to the strip.
    QRect FrameSource(int frame) const;
    // Copies a frame to the top left corner: keyed on m_crTransparent when m_nDrawMode is 1,
    // unchanged otherwise. False when there is no strip.
    bool DrawFrame(QPainter& painter, int frame) const;
    // Gives the button the size of one frame (when it has one).
    void FitToFrame();
};

} // namespace KVX::KVX_Control
