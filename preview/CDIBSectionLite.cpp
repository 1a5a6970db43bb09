#include "CDIBSectionLite.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include <QPainter>

namespace
{

// Entries of the colour table that follows the header: the palette for 1, 4 and 8 bits, the
// three colour masks for bit-field bitmaps. A non-zero count of colours used that fits
// replaces the full size.
std::uint32_t ColourTableEntries(const BITMAPINFOHEADER& header)
{
    std::uint32_t entries = 0;
    switch (header.biBitCount) {
    case 1:
        entries = 2;
        break;
    case 4:
        entries = 16;
        break;
    case 8:
        entries = 256;
        break;
    case 16:
    case 32:
        entries = header.biCompression == CDIBSectionLite::BI_BITFIELDS ? 3 : 0;
        break;
    default:
        break;
    }
    if (header.biClrUsed != 0 && header.biClrUsed <= entries)
        entries = header.biClrUsed;
    return entries;
}

// One colour channel given by a mask: where it sits and how far it reaches.
struct Channel {
    int shift = 0;
    std::uint32_t max = 0;

    bool Set(std::uint32_t mask)
    {
        if (mask == 0)
            return false;
        shift = std::countr_zero(mask);
        max = mask >> shift;
        return (max & (max + 1)) == 0; // one run of bits
    }
    int Scale(std::uint32_t pixel) const
    {
        const std::uint64_t value = (pixel >> shift) & max;
        return static_cast<int>(value * 255 / max);
    }
};

struct Masks {
    Channel red, green, blue;
};

// The palette of a 1, 4 or 8 bit bitmap with every possible index filled: indices past the
// colour table's end draw black.
std::vector<QRgb> Palette(const std::uint8_t* table, std::uint32_t entries, int bitCount)
{
    std::vector<QRgb> palette(std::size_t{1} << bitCount, qRgb(0, 0, 0));
    for (std::uint32_t i = 0; i < entries && i < palette.size(); ++i) {
        const std::uint8_t* quad = table + 4 * i; // blue, green, red, reserved
        palette[i] = qRgb(quad[2], quad[1], quad[0]);
    }
    return palette;
}

std::uint32_t ReadLittleEndian(const std::uint8_t* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

void ConvertRow(const std::uint8_t* source, QRgb* target, int width, int bitCount,
                const std::vector<QRgb>& palette, const Masks& masks)
{
    switch (bitCount) {
    case 1:
        for (int x = 0; x < width; ++x)
            target[x] = palette[(source[x / 8] >> (7 - x % 8)) & 0x1];
        break;
    case 4:
        for (int x = 0; x < width; ++x)
            target[x] = palette[(source[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF];
        break;
    case 8:
        for (int x = 0; x < width; ++x)
            target[x] = palette[source[x]];
        break;
    case 24:
        for (int x = 0; x < width; ++x)
            target[x] = qRgb(source[3 * x + 2], source[3 * x + 1], source[3 * x]);
        break;
    case 16:
    case 32: {
        // A plain 32-bit pixel is blue, green, red and a fourth byte that a copy to the screen
        // does not use: alpha is ignored, as the stretch copy ignores it.
        const int bytes = bitCount / 8;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = ReadLittleEndian(source + bytes * x, bytes);
            target[x] =
                qRgb(masks.red.Scale(pixel), masks.green.Scale(pixel), masks.blue.Scale(pixel));
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

bool CDIBSectionLite::SetImage(const BITMAPINFO* info, const void* bits)
{
    Clear();
    if (info == nullptr || bits == nullptr)
        return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, &info->bmiHeader, sizeof(header));
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biWidth <= 0 || header.biHeight == 0 ||
        header.biHeight == std::numeric_limits<decltype(header.biHeight)>::min())
        return false;
    const int bitCount = header.biBitCount;
    const bool bitFields = header.biCompression == BI_BITFIELDS;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return false;
    if (header.biCompression != BI_RGB && !(bitFields && (bitCount == 16 || bitCount == 32)))
        return false;

    const std::uint32_t entries = ColourTableEntries(header);
    const auto* table = reinterpret_cast<const std::uint8_t*>(info) + header.biSize;
    std::vector<QRgb> palette;
    Masks masks;
    if (bitCount <= 8) {
        palette = Palette(table, entries, bitCount);
    } else if (bitFields) {
        if (entries < 3)
            return false;
        std::uint32_t mask[3];
        std::memcpy(mask, table, sizeof(mask));
        if (!masks.red.Set(mask[0]) || !masks.green.Set(mask[1]) || !masks.blue.Set(mask[2]))
            return false;
    } else if (bitCount == 16) {
        masks.red.Set(0x7C00);
        masks.green.Set(0x03E0);
        masks.blue.Set(0x001F);
    } else if (bitCount == 32) {
        masks.red.Set(0x00FF0000);
        masks.green.Set(0x0000FF00);
        masks.blue.Set(0x000000FF);
    }

    const int width = header.biWidth;
    const bool bottomUp = header.biHeight > 0;
    const int height = std::abs(header.biHeight);
    // Rows are padded to 32 bits. The size follows from the header's dimensions alone, so a
    // stated image size cannot make the copy read past the rows the giver holds.
    // Width and depth are both positive here.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32 * 4;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        const auto sourceRow = static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
        ConvertRow(pixels + sourceRow * rowBytes, reinterpret_cast<QRgb*>(image.scanLine(y)), width,
                   bitCount, palette, masks);
    }

    const std::size_t infoBytes = header.biSize + 4 * static_cast<std::size_t>(entries);
    m_info.assign(reinterpret_cast<const std::uint8_t*>(info),
                  reinterpret_cast<const std::uint8_t*>(info) + infoBytes);
    m_image = std::move(image);
    return true;
}

bool CDIBSectionLite::DrawStretched(QPainter& painter, int x, int y, int width, int height) const
{
    if (IsEmpty())
        return false;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(x, y, width, height), m_image);
    painter.restore();
    return true;
}

void CDIBSectionLite::Clear()
{
    m_info.clear();
    m_image = QImage();
}

int CDIBSectionLite::Width() const
{
    return IsEmpty() ? 0 : Info()->bmiHeader.biWidth;
}

int CDIBSectionLite::Height() const
{
    return IsEmpty() ? 0 : std::abs(Info()->bmiHeader.biHeight);
}

const BITMAPINFO* CDIBSectionLite::Info() const
{
    return m_info.empty() ? nullptr : reinterpret_cast<const BITMAPINFO*>(m_info.data());
}
