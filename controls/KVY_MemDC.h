#pragma once

#include <memory>

#include <QImage>
#include <QPainter>
#include <QRect>

namespace KVX::KVX_Draw
{

// An off-screen painter. Everything drawn on it lands in a bitmap covering one area of the
// target; when it goes away the finished picture is copied onto the target in one step, so a
// control's paint never shows half-drawn states. Coordinates are those of the target.
class KVY_MemDC final : public QPainter
{
  public:
    KVY_MemDC(QPainter* pDC, const QRect& rect);
    ~KVY_MemDC();

    KVY_MemDC(const KVY_MemDC&) = delete;
    KVY_MemDC& operator=(const KVY_MemDC&) = delete;

  private:
    std::unique_ptr<QImage> m_pBitmap; // the off-screen bitmap, owned
    QPainter* m_pDC;                   // the target
    QRect m_rect;                      // the area covered, in target coordinates
};

} // namespace KVX::KVX_Draw
