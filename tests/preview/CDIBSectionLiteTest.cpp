/*
 * Hands bitmaps in the Windows DIB layout to CDIBSectionLite and compares the pixels that come
 * out, drawn through a QPainter or read from its QImage. Whole bitmaps of the usual depths come
 * from FreeImage, which also says what colours to expect; RawBitmap builds headers, palettes and
 * masks by hand for the edges of the format, with the colours worked out in the table. Expected
 * colours are listed top row first, although FreeImage counts rows from the bottom. A holder that
 * refused its input or was cleared must have no info and no size.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "PreviewTestImages.h"
#include "preview/CDIBSectionLite.h"

using PreviewTest::Bitmap;

namespace
{

// A 24-bit row takes 15 bytes and is padded to 16; a 4-bit row fills two and a half bytes and a
// 1-bit row five bits, both padded to 4 bytes.
constexpr int kWidth = 5; // odd, so rows end in padding and in half-used bytes
constexpr int kHeight = 3;

// A colour for each pixel of the 24-bit source, none of them grey; the top row (FreeImage's
// last) starts red, green, blue.
QRgb SourceColour(unsigned x, unsigned y)
{
    static const QRgb colours[] = {
        qRgb(255, 0, 0),   qRgb(0, 255, 0),    qRgb(0, 0, 255),    qRgb(255, 255, 0),
        qRgb(0, 255, 255), qRgb(255, 0, 255),  qRgb(200, 30, 40),  qRgb(20, 160, 60),
        qRgb(30, 40, 220), qRgb(250, 230, 20), qRgb(120, 20, 140), qRgb(10, 200, 210),
        qRgb(255, 128, 0), qRgb(90, 60, 30),   qRgb(0, 0, 0),
    };
    // y counts from the bottom row: x = 0, y = 2 gives entry 0, red, and x = 4, y = 0 gives entry
    // 14, the last. The table has 15 entries, so both arguments must stay inside the bitmap.
    return colours[(kHeight - 1 - y) * kWidth + x];
}

Bitmap TrueColourSource()
{
    Bitmap bitmap(FreeImage_Allocate(kWidth, kHeight, 24));
    for (unsigned y = 0; y < kHeight; ++y) {
        for (unsigned x = 0; x < kWidth; ++x) {
            const QRgb c = SourceColour(x, y);
            RGBQUAD value{};
            value.rgbRed = static_cast<BYTE>(qRed(c));
            value.rgbGreen = static_cast<BYTE>(qGreen(c));
            value.rgbBlue = static_cast<BYTE>(qBlue(c));
            FreeImage_SetPixelColor(bitmap.get(), x, y, &value);
        }
    }
    return bitmap;
}

// A palette bitmap whose palette holds colours of its own and whose indices reach the last
// entry.
Bitmap PaletteBitmap(unsigned bitCount)
{
    Bitmap bitmap(FreeImage_Allocate(kWidth, kHeight, static_cast<int>(bitCount)));
    const unsigned entries = 1u << bitCount;
    RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
    for (unsigned i = 0; i < entries; ++i) {
        // Red falls while blue rises, so exchanged channels show. With 1 bit the entries are (255,
        // 0, 0) and (128, 97, 255); the last entry's blue is 255 at every depth.
        palette[i].rgbRed = static_cast<BYTE>(255 - i * 255 / entries);
        palette[i].rgbGreen = static_cast<BYTE>((i * 97) % 256);
        palette[i].rgbBlue = static_cast<BYTE>(i * 255 / (entries - 1));
    }
    for (unsigned y = 0; y < kHeight; ++y) {
        for (unsigned x = 0; x < kWidth; ++x) {
            BYTE index = static_cast<BYTE>((7 * x + 3 * y + 1) % entries);
            // The formula gets no higher than 7 * 4 + 3 * 2 + 1 = 35, far from the end of a
            // 256-entry palette, so the bottom right pixel is set to the last entry by hand.
            if (x == kWidth - 1 && y == 0)
                index = static_cast<BYTE>(entries - 1);
            FreeImage_SetPixelIndex(bitmap.get(), x, y, &index);
        }
    }
    return bitmap;
}

// What FreeImage itself says the pixel at (x, y), counted from the bottom row, looks like.
QRgb FreeImageColour(FIBITMAP* bitmap, unsigned x, unsigned y)
{
    RGBQUAD value{};
    // FreeImage_GetPixelColor does not serve palette bitmaps, so up to 8 bits the index is read
    // and looked up in the palette.
    if (FreeImage_GetBPP(bitmap) <= 8) {
        BYTE index = 0;
        FreeImage_GetPixelIndex(bitmap, x, y, &index);
        value = FreeImage_GetPalette(bitmap)[index];
    } else {
        FreeImage_GetPixelColor(bitmap, x, y, &value);
    }
    return qRgb(value.rgbRed, value.rgbGreen, value.rgbBlue);
}

// The case holds a function and not a bitmap, so each pass of the loop makes and owns the one it
// tests.
struct DepthCase {
    std::string name;
    std::function<Bitmap()> make;
};

} // namespace

TEST(DIBSectionLite, EveryDepthKeepsItsColoursAndRowOrder)
{
    // Each conversion makes a new bitmap, which the Bitmap around it takes over. The temporary
    // source lives until the end of the full expression, long enough to be read.
    const DepthCase cases[] = {
        {"1 bit", [] { return PaletteBitmap(1); }},
        {"4 bit", [] { return PaletteBitmap(4); }},
        {"8 bit", [] { return PaletteBitmap(8); }},
        {"16 bit 555",
         [] { return Bitmap(FreeImage_ConvertTo16Bits555(TrueColourSource().get())); }},
        {"16 bit 565",
         [] { return Bitmap(FreeImage_ConvertTo16Bits565(TrueColourSource().get())); }},
        {"24 bit", [] { return TrueColourSource(); }},
        {"32 bit", [] { return Bitmap(FreeImage_ConvertTo32Bits(TrueColourSource().get())); }},
        {"32 bit, transparent",
         [] {
             // The fourth byte must not count as opacity: if it did, the white canvas would show
             // through instead of the colours.
             Bitmap bitmap(FreeImage_ConvertTo32Bits(TrueColourSource().get()));
             for (int y = 0; y < kHeight; ++y)
                 for (int x = 0; x < kWidth; ++x)
                     FreeImage_GetScanLine(bitmap.get(), y)[4 * x + FI_RGBA_ALPHA] = 0;
             return bitmap;
         }},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap bitmap = c.make();
        ASSERT_TRUE(bitmap);
        // Read back from the converted bitmap and not from SourceColour, because 16-bit formats
        // round: five bits have no exact level for 200.
        std::vector<QRgb> expected; // top row first
        for (unsigned row = 0; row < kHeight; ++row)
            for (unsigned x = 0; x < kWidth; ++x)
                expected.push_back(FreeImageColour(bitmap.get(), x, kHeight - 1 - row));

        CDIBSectionLite dib;
        ASSERT_TRUE(dib.SetImage(FreeImage_GetInfo(bitmap.get()), FreeImage_GetBits(bitmap.get())));
        // Read now, because bitmap is empty after the reset below.
        const unsigned bitCount = FreeImage_GetBPP(bitmap.get());
        bitmap.reset(); // the holder has its own copy

        EXPECT_EQ(dib.Width(), kWidth);
        EXPECT_EQ(dib.Height(), kHeight);
        ASSERT_NE(dib.Info(), nullptr);
        EXPECT_EQ(dib.Info()->bmiHeader.biBitCount, bitCount);

        // Drawn three times as large: every source pixel becomes a 3 x 3 block.
        QImage canvas(kWidth * 3, kHeight * 3, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        ASSERT_TRUE(dib.DrawStretched(painter, 0, 0, canvas.width(), canvas.height()));
        painter.end();
        std::size_t next = 0; // `expected` holds the pixels in this order
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const QRgb want = expected[next++];
                // Samples the middle of the block, away from its edges: pixel 2 of the top row is
                // read at (7, 1).
                EXPECT_EQ(QColor(canvas.pixel(3 * x + 1, 3 * y + 1)), QColor(want))
                    << "pixel " << x << "," << y;
            }
        }
        // Red and blue use just 0 and 255, which survive five or six bits exactly, so here the
        // source colours themselves can be expected. This does not lean on FreeImage's reading and
        // catches red and blue exchanged.
        if (bitCount > 8) { // the converted copies still tell the source colours apart
            EXPECT_EQ(QColor(canvas.pixel(1, 1)), QColor(Qt::red));
            EXPECT_EQ(QColor(canvas.pixel(7, 1)), QColor(Qt::blue));
        }
    }
}

namespace
{

// A bitmap described by hand: the header and colour table take exactly the bytes the rules
// allow, so reading one entry too many is caught by the address sanitizer.
struct RawBitmap {
    // The cases below fill these fields by position, so their order must not change. A negative
    // height means that the top row is stored first.
    int width = 1;
    int height = 1;
    int bitCount = 24;
    std::uint32_t compression = CDIBSectionLite::BI_RGB;
    // Goes into biClrUsed, where 0 stands for the full palette of the depth. It is independent of
    // the table's length, so a case can make the two disagree.
    std::uint32_t coloursUsed = 0;
    std::vector<std::uint32_t> table; // palette entries 0x00RRGGBB or masks
    std::vector<std::uint8_t> pixels;

    std::vector<std::uint8_t> Info() const
    {
        // Two palette entries give 40 + 8 = 48 bytes. The caller must keep the vector alive while
        // it uses a pointer into it.
        std::vector<std::uint8_t> bytes(sizeof(BITMAPINFOHEADER) + 4 * table.size());
        BITMAPINFOHEADER header{};
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bitCount);
        header.biCompression = compression;
        header.biClrUsed = coloursUsed;
        std::memcpy(bytes.data(), &header, sizeof(header));
        // An empty vector may have a null data pointer, which memcpy must not get even for zero
        // bytes. On a little-endian machine 0x00C81E28 is stored as 40, 30, 200, 0, the blue,
        // green, red order of a palette entry.
        if (!table.empty())
            std::memcpy(bytes.data() + sizeof(header), table.data(), 4 * table.size());
        return bytes;
    }
};

} // namespace

TEST(DIBSectionLite, ColourTableSizeAndMasksFollowTheHeader)
{
    // How some rows come out: the 8-bit indices 1, 0, 7 pick the second entry, the first and none,
    // hence black. The 1-bit byte 0x40 is 01 in its top two bits, so the entries are used in
    // order. The bytes 0x00, 0xF8 form 0xF800, all of red under the 565 masks, while 0x7C00 is all
    // of red in 555. In the top-down case each row is three colour bytes and one of padding, and
    // the first row stored is the top one.
    struct Case {
        std::string name;
        RawBitmap raw;
        std::vector<QRgb> expected; // top row first
    } const cases[] = {
        {"8 bit with two colours used; indices past them are black",
         {3, 1, 8, 0, 2, {0x00C81E28, 0x001EA03C}, {1, 0, 7, 0}},
         {qRgb(30, 160, 60), qRgb(200, 30, 40), qRgb(0, 0, 0)}},
        {"1 bit with more colours used than it can index",
         {2, 1, 1, 0, 16, {0x000A0B0C, 0x00FA0B0C}, {0x40, 0, 0, 0}},
         {qRgb(10, 11, 12), qRgb(250, 11, 12)}},
        {"24 bit with colours used and no table",
         {1, 1, 24, 0, 5, {}, {30, 20, 10, 0}},
         {qRgb(10, 20, 30)}},
        {"16 bit with 565 masks",
         {2,
          1,
          16,
          CDIBSectionLite::BI_BITFIELDS,
          0,
          {0xF800, 0x07E0, 0x001F},
          {0x00, 0xF8, 0xE0, 0x07}},
         {qRgb(255, 0, 0), qRgb(0, 255, 0)}},
        {"16 bit plain is 555",
         {2, 1, 16, 0, 0, {}, {0x00, 0x7C, 0x1F, 0x00}},
         {qRgb(255, 0, 0), qRgb(0, 0, 255)}},
        {"32 bit with masks in red, green, blue byte order",
         {1,
          1,
          32,
          CDIBSectionLite::BI_BITFIELDS,
          0,
          {0x0000FF, 0x00FF00, 0xFF0000},
          {10, 20, 30, 0}},
         {qRgb(10, 20, 30)}},
        {"24 bit top-down rows",
         {1, -2, 24, 0, 0, {}, {0, 0, 255, 0, 255, 0, 0, 0}},
         {qRgb(255, 0, 0), qRgb(0, 0, 255)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> info = c.raw.Info();
        std::vector<std::uint8_t> pixels = c.raw.pixels;
        CDIBSectionLite dib;
        ASSERT_TRUE(dib.SetImage(reinterpret_cast<const BITMAPINFO*>(info.data()), pixels.data()));
        // Stops here on a mismatch, because the loop derives its coordinates from the image's
        // size. The top-down case must give a positive height: 1 * 2 matches its two colours.
        ASSERT_EQ(dib.Image().width() * dib.Image().height(), static_cast<int>(c.expected.size()));
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const int x = static_cast<int>(i) % dib.Image().width();
            const int y = static_cast<int>(i) / dib.Image().width();
            EXPECT_EQ(QColor(dib.Image().pixel(x, y)), QColor(c.expected[i])) << "pixel " << i;
        }
        // The header and table must come back byte for byte, even where the colours used exceed
        // the table or the height is negative.
        EXPECT_EQ(std::memcmp(dib.Info(), info.data(), info.size()), 0);
    }
}

TEST(DIBSectionLite, UnsupportedBitmapsLeaveItEmpty)
{
    Bitmap deep(FreeImage_AllocateT(FIT_RGB16, 4, 4)); // 48 bits per pixel
    // Copies the header alone, so a read beyond its 40 bytes leaves the buffer.
    const std::vector<std::uint8_t> deepInfo(
        reinterpret_cast<const std::uint8_t*>(FreeImage_GetInfo(deep.get())),
        reinterpret_cast<const std::uint8_t*>(FreeImage_GetInfo(deep.get())) +
            sizeof(BITMAPINFOHEADER));
    // Every row brings four bytes of pixels, a full padded line at these widths, and the
    // compressed one a full palette, so the refusal comes from the header or the masks. The mask
    // 0xF00F has two separate runs of bits; with two colours used the third mask is missing.
    struct Case {
        std::string name;
        RawBitmap raw;
    } const cases[] = {
        {"run-length compressed", {1, 1, 8, 1, 0, std::vector<std::uint32_t>(256), {0, 0, 0, 0}}},
        {"2 bits per pixel", {1, 1, 2, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"masks on 24 bits", {1, 1, 24, CDIBSectionLite::BI_BITFIELDS, 0, {1, 2, 4}, {0, 0, 0, 0}}},
        {"an empty mask",
         {1, 1, 16, CDIBSectionLite::BI_BITFIELDS, 0, {0xF800, 0, 0x1F}, {0, 0, 0, 0}}},
        {"a mask with a gap",
         {1, 1, 16, CDIBSectionLite::BI_BITFIELDS, 0, {0xF00F, 0x07E0, 0x1F}, {0, 0, 0, 0}}},
        {"masks cut short by the colours used",
         {1, 1, 16, CDIBSectionLite::BI_BITFIELDS, 2, {0xF800, 0x07E0}, {0, 0, 0, 0}}},
        {"no width", {0, 1, 24, 0, 0, {}, {0, 0, 0, 0}}},
        {"no height", {1, 0, 24, 0, 0, {}, {0, 0, 0, 0}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The holder is filled first, so a refused bitmap must also drop the image from before and
        // not merely be turned down.
        Bitmap good = PreviewTest::SolidBitmap(4, 4, Qt::red);
        CDIBSectionLite dib;
        ASSERT_TRUE(dib.SetImage(FreeImage_GetInfo(good.get()), FreeImage_GetBits(good.get())));
        const std::vector<std::uint8_t> info = c.raw.Info();
        EXPECT_FALSE(
            dib.SetImage(reinterpret_cast<const BITMAPINFO*>(info.data()), c.raw.pixels.data()));
        EXPECT_TRUE(dib.IsEmpty());
        EXPECT_EQ(dib.Info(), nullptr);
        EXPECT_EQ(dib.Width(), 0);
        QImage canvas(4, 4, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        EXPECT_FALSE(dib.DrawStretched(painter, 0, 0, 4, 4));
        painter.end();
        // Still the fill colour: a failed draw must leave the canvas untouched.
        EXPECT_EQ(canvas.pixel(2, 2), qRgb(255, 255, 255));
    }

    CDIBSectionLite dib;
    EXPECT_FALSE(dib.SetImage(reinterpret_cast<const BITMAPINFO*>(deepInfo.data()),
                              FreeImage_GetBits(deep.get())));
    EXPECT_FALSE(dib.SetImage(nullptr, FreeImage_GetBits(deep.get())));
    EXPECT_FALSE(dib.SetImage(FreeImage_GetInfo(deep.get()), nullptr));
    EXPECT_TRUE(dib.IsEmpty());
}

TEST(DIBSectionLite, ClearEmptiesIt)
{
    Bitmap bitmap = PreviewTest::SolidBitmap(3, 2, Qt::blue);
    CDIBSectionLite dib;
    EXPECT_TRUE(dib.IsEmpty());
    ASSERT_TRUE(dib.SetImage(FreeImage_GetInfo(bitmap.get()), FreeImage_GetBits(bitmap.get())));
    EXPECT_FALSE(dib.IsEmpty());
    // Clear must lead to the same state as a refused SetImage: empty, without info and with zero
    // size.
    dib.Clear();
    EXPECT_TRUE(dib.IsEmpty());
    EXPECT_EQ(dib.Info(), nullptr);
    EXPECT_EQ(dib.Height(), 0);
}
