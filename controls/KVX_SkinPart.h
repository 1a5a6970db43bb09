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
    // m_rcFrame = (0, 0, strip width / frame count, strip height). E_FAIL without frames.
    HRESULT CalcFrameSize();
    void SetDestRect(int x, int y, int width, int height);
    // Source rectangle of a frame. A frame past the strip is its last frame, and the rectangle
    // never reaches outside the bitmap.
    QRect GetFrameRect(int frame, bool horizontal);
    // Draws a frame into m_rcDest, stretched without smoothing; transparent leaves the strip's
    // key colour (magenta) out. E_INVALIDARG without painter, E_FAIL without bitmap.
    HRESULT Draw(QPainter* dc, int frame, bool horizontal, bool transparent);

    KVX_Bitmap m_bmp;
    QRect m_rcDest;
    QRect m_rcFrame;
    int m_nFrameCount = 0;
};

} // namespace KVX::KVX_Control
