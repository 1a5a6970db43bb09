#pragma once

#include <QPixmap>

namespace KVX::KVX_Draw
{

// A bitmap made ready for repeated drawing: decoded once, kept in a form the screen draws
// without conversion, with its size and depth at hand. Owned by the control or window that
// draws from it; Release (or the destructor) gives everything back.
class KVX_MemBm
{
  public:
    KVX_MemBm() = default;
    virtual ~KVX_MemBm();

    KVX_MemBm(const KVX_MemBm&) = delete;
    KVX_MemBm& operator=(const KVX_MemBm&) = delete;

    // Takes the bitmap. Does nothing and returns the current state when already created;
    // false for a null bitmap (nothing is kept then).
    bool Create(const QPixmap& bitmap);
    // Drops the bitmap and sets every field back to zero / false.
    void Release();

    bool IsCreated() const { return m_bCreated; }
    const QPixmap& GetBitmap() const { return m_hBitmap; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    QSize GetSize() const { return {m_nWidth, m_nHeight}; }
    int GetPlanes() const { return m_nPlanes; }
    int GetBitsPixel() const { return m_nBitsPixel; }

  private:
    QPixmap m_hBitmap;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nPlanes = 0;
    int m_nBitsPixel = 0;
    bool m_bCreated = false;
};

} // namespace KVX::KVX_Draw
