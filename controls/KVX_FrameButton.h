#pragma once

#include <memory>

#include <QColor>
#include <QPixmap>
#include <QRect>

#include "controls/ControlLooks.h"
#include "controls/KVX_MemBm.h"
#include "controls/KVX_SkinnedButton.h"

namespace KVX::KVX_Control
{

// What KVX_Button and KVX_ButtonEx share: the strip of frames, the copy of one frame onto the
// button and the caption over it. The caller sets the style and the frame layout, then
// SetBitmap, then moves the button; every other setter shows at once.
class KVX_FrameButton : public KVX_SkinnedButton
{
    Q_OBJECT

  public:
    ~KVX_FrameButton() override;

    // Takes the strip, works out the frame size from the style and the layout and gives the
    // button that size. False (and no strip: the button draws nothing) for a null bitmap or a
    // missing resource.
    bool SetBitmap(const QPixmap& bitmap);
    bool SetBitmap(int resourceId);
    bool HasStrip() const { return m_pStrip != nullptr; }

    QSize sizeHint() const override;

    // Selects the number of frames and the state rules (see FrameChoice). Read by SetBitmap.
    int GetStyle() const { return m_nStyle; }
    void SetStyle(int style);
    // Frames side by side (true) or stacked. Read by SetBitmap.
    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool horizontal);
    // (0, 0, frame width, frame height); empty without a strip.
    QRect GetFrameRect() const { return m_rcFrame; }

    // Draw mode 1 copies the frame keyed on the transparent colour; any other mode copies it
    // as it is.
    int GetDrawMode() const { return m_nDrawMode; }
    void SetDrawMode(int mode);
    QColor GetTransparentColor() const { return m_crTransparent; }
    void SetTransparentColor(const QColor& colour);

    // Hover tracking (KVX_Button only; on unless switched off).
    bool IsTrackHover() const { return m_bTrackHover; }
    void SetTrackHover(bool track) { m_bTrackHover = track; }

  protected:
    KVX_FrameButton(const ControlLooks::FrameButtonLook& look, QWidget* parent);

    // Source rectangle of a frame in the strip, cut to the strip.
    QRect FrameSource(int frame) const;
    // Copies a frame to the top left corner (keyed in draw mode 1). False without a strip.
    bool DrawFrame(QPainter& painter, int frame) const;
    // Draws the caption (when there is one) in the caption colour of the look.
    void DrawCaption(QPainter& painter, const QRect& box, int flags) const;
    // Gives the button the size of one frame (when it has one).
    void FitToFrame();
    // Drops the strip; the button draws nothing until it gets another.
    void ReleaseStrip();

  private:
    void UpdateKeyedStrip();

    ControlLooks::FrameButtonLook m_look;
    QColor m_crTransparent;
    int m_nDrawMode = 0;
    bool m_bTrackHover = true;
    QRect m_rcFrame;
    std::unique_ptr<KVX::KVX_Draw::KVX_MemBm> m_pStrip;
    QPixmap m_keyedStrip; // the strip with the transparent colour masked out, for draw mode 1
    bool m_bHorizontal;
    int m_nStyle;
};

} // namespace KVX::KVX_Control
