#pragma once

#include <QRect>

#include "controls/KVX_Bitmap.h"
#include "controls/KVX_Result.h"

class QPainter;

namespace KVX::KVX_Control
{

// One part of a composed button (a cap or the stretched middle): its strip of equal frames
// side by side (or stacked), the first frame's rectangle and where the part goes in the button.
class KVX_SkinPart
{
  public:
    // The part's strip and the number of frames in it.
    bool LoadBitmap(int resourceId) { return m_bmp.LoadBitmap(resourceId); }
    bool Attach(const QPixmap& strip) { return m_bmp.Attach(strip); }
    const KVX_Bitmap& GetBitmap() const { return m_bmp; }
    void SetFrameCount(int frames) { m_nFrameCount = frames; }
    int GetFrameCount() const { return m_nFrameCount; }

    // The first frame's rectangle: (0, 0, strip width / frame count, strip height). E_FAIL
    // without frames. A stacked strip is described with SetFrame.
    HRESULT CalcFrameSize();
    void SetFrame(const QRect& frame) { m_rcFrame = frame; }
    const QRect& GetFrame() const { return m_rcFrame; }

    void SetDestRect(int x, int y, int width, int height);
    const QRect& GetDestRect() const { return m_rcDest; }

    // Source rectangle of a frame. A frame past the strip is its last frame, and the rectangle
    // never reaches outside the bitmap.
    QRect GetFrameRect(int frame, bool horizontal) const;
    // Draws a frame into the destination rectangle, stretched without smoothing; transparent
    // leaves the strip's key colour (magenta) out. E_INVALIDARG without painter, E_FAIL without
    // bitmap.
    HRESULT Draw(QPainter* dc, int frame, bool horizontal, bool transparent);

  private:
    KVX_Bitmap m_bmp;
    QRect m_rcDest;
    QRect m_rcFrame;
    int m_nFrameCount = 0;
};

} // namespace KVX::KVX_Control
