#pragma once

#include <cstdint>
#include <vector>

#include <FreeImage.h>
#include <QImage>

class QPainter;

// One device-independent bitmap held in a copy of its own: the header with its colour table
// and the pixels, the latter already turned into a QImage ready to draw. The giver may unload
// or change its bitmap as soon as SetImage returns. Starts empty.
class CDIBSectionLite
{
  public:
    // Header values this holder understands.
    static constexpr std::uint32_t BI_RGB = 0;
    static constexpr std::uint32_t BI_BITFIELDS = 3;

    // Takes a header with its colour table (as FreeImage_GetInfo gives it) and the bottom-up,
    // 32-bit padded pixel rows (as FreeImage_GetBits gives them) for 1, 4, 8, 16, 24 or 32 bits
    // per pixel, uncompressed or, for 16 and 32 bits, with colour masks. Replaces what it
    // held. False, and empty, for a missing header or pixels, another depth or compression,
    // an empty size or a bitmap too large to hold.
    bool SetImage(const BITMAPINFO* info, const void* bits);

    // Draws the whole bitmap into the rectangle, repeating or dropping pixels (no smoothing).
    // False, drawing nothing, when empty.
    bool DrawStretched(QPainter& painter, int x, int y, int width, int height) const;

    void Clear();

    bool IsEmpty() const { return m_image.isNull(); }
    // Size from the held header; 0 when empty.
    int Width() const;
    int Height() const;
    // The held header and its colour table; nullptr when empty.
    const BITMAPINFO* Info() const;
    // The pixels as they are drawn.
    const QImage& Image() const { return m_image; }

  private:
    std::vector<std::uint8_t> m_info; // header followed by the colour table
    QImage m_image;
};
