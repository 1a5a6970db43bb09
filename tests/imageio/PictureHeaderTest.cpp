/*
 * Checks the readers that take size, depth and orientation from the leading bytes of a JPEG or PNG
 * without decoding the picture. The tests encode a small picture once, then insert segments,
 * overwrite single bytes or cut the text short, and compare what the reader returns. Two kinds of
 * "nothing" are kept apart: no header at all when size or depth cannot be had, and a header with
 * an empty orientation when only that is in doubt. The byte offsets used in the edits follow from
 * the JPEG, TIFF and PNG layouts.
 */
#include <gtest/gtest.h>

#include <FreeImage.h>

#include "OrientedPicture.h"
#include "imageio/PictureHeader.h"

using Ombrelic::FreeImageBitmap;
using Ombrelic::PictureHeader;
using Ombrelic::ReadJpegHeader;
using Ombrelic::ReadPngHeader;
using OmbrelicTest::BlockPicture;
using OmbrelicTest::JpegWithOrientation;

namespace
{

const std::string& RgbJpeg()
{
    // Encoded on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::string jpeg =
        OmbrelicTest::EncodedPicture(BlockPicture(40, 24).get(), FIF_JPEG);
    return jpeg;
}

// An APP1 "Exif" segment of one directory entry: `tag`, `type`, `count`, `value` (the first two
// bytes of the value field), in the byte order `order` ("II" or "MM").
std::string ExifSegment(const std::string& order, unsigned tag, unsigned type, unsigned count,
                        unsigned value)
{
    const bool little = order == "II";
    auto field = [little](std::uint32_t number, int size) {
        std::string bytes;
        for (int i = 0; i < size; ++i) {
            // For 0x0112 in two bytes the shifts are 0 and 8 in little-endian order, giving 12 01,
            // and 8 and 0 in big-endian order, giving 01 12.
            const int shift = little ? 8 * i : 8 * (size - 1 - i);
            bytes.push_back(static_cast<char>((number >> shift) & 0xFF));
        }
        return bytes;
    };
    // Byte order, 42 and the offset 8 fill the first 8 bytes, so the directory follows at once. It
    // holds a count of 1, one 12-byte entry and a zero for "no next directory": 8 + 2 + 12 + 4 =
    // 26 bytes.
    const std::string tiff = order + field(42, 2) + field(8, 4) + field(1, 2) + field(tag, 2) +
                             field(type, 2) + field(count, 4) + field(value, 2) + field(0, 2) +
                             field(0, 4);
    // The explicit length 6 keeps the two zeros, at which a plain C string would end.
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    // A JPEG segment length counts its own two bytes but not the marker: 6 + 26 + 2 = 34.
    const std::size_t length = payload.size() + 2;
    return std::string{'\xFF', '\xE1', static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           payload;
}

std::string AfterStart(const std::string& jpeg, const std::string& segments)
{
    // The first two bytes are the start-of-image marker, which must stay in front.
    return jpeg.substr(0, 2) + segments + jpeg.substr(2);
}

} // namespace

TEST(ReadJpegHeader, FrameSizeAndDepth)
{
    const std::optional<PictureHeader> rgb = ReadJpegHeader(RgbJpeg());
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->width, 40u);
    EXPECT_EQ(rgb->height, 24u);
    EXPECT_EQ(rgb->bitsPerPixel, 24u);
    EXPECT_EQ(rgb->orientation, 1);

    const FreeImageBitmap grey(FreeImage_ConvertToGreyscale(BlockPicture(16, 8).get()));
    const std::optional<PictureHeader> header =
        ReadJpegHeader(OmbrelicTest::EncodedPicture(grey.get(), FIF_JPEG));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->bitsPerPixel, 8u);
}

// The Orientation as the decoder takes it, or nothing where the decoder has to tell.
TEST(ReadJpegHeader, OrientationOrNothingWhenUnsure)
{
    // The replace calls count from the segment's marker: 4 bytes of marker and length, then "Exif"
    // and two zeros at 4 to 9, the byte order at 10 and the entry count at 18. Writing 0x40 at 18
    // thus claims 64 entries where one is present.
    const struct {
        const char* what;
        std::string segments;
        std::optional<int> orientation;
    } cases[] = {
        {"no EXIF", "", 1},
        {"1", ExifSegment("II", 0x0112, 3, 1, 1), 1},
        {"6, little-endian", ExifSegment("II", 0x0112, 3, 1, 6), 6},
        {"8, big-endian", ExifSegment("MM", 0x0112, 3, 1, 8), 8},
        {"0 reads as 1", ExifSegment("II", 0x0112, 3, 1, 0), 1},
        {"9 reads as 1", ExifSegment("MM", 0x0112, 3, 1, 9), 1},
        {"EXIF without the tag", ExifSegment("II", 0x010F, 2, 2, 0x41), 1},
        {"a LONG", ExifSegment("II", 0x0112, 4, 1, 6), std::nullopt},
        {"two values", ExifSegment("II", 0x0112, 3, 2, 6), std::nullopt},
        {"two EXIF segments",
         ExifSegment("II", 0x0112, 3, 1, 1) + ExifSegment("II", 0x0112, 3, 1, 6), std::nullopt},
        {"more entries than the segment holds",
         ExifSegment("II", 0x0112, 3, 1, 6).replace(18, 1, "\x40"), std::nullopt},
        {"neither II nor MM", ExifSegment("II", 0x0112, 3, 1, 6).replace(10, 2, "XX"),
         std::nullopt},
        {"Exif without its two zeros", ExifSegment("II", 0x0112, 3, 1, 6).replace(9, 1, "\x01"),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<PictureHeader> header =
            ReadJpegHeader(AfterStart(RgbJpeg(), c.segments));
        // Even a doubtful EXIF segment must leave the header itself readable.
        ASSERT_TRUE(header);
        EXPECT_EQ(header->orientation, c.orientation);
    }
    // The tests' own oriented pictures read as they were written.
    for (int orientation = 1; orientation <= 8; ++orientation)
        EXPECT_EQ(ReadJpegHeader(JpegWithOrientation(RgbJpeg(), orientation))->orientation,
                  orientation);
}

TEST(ReadJpegHeader, NothingWithoutAWholeHeaderAndFrame)
{
    const std::string& jpeg = RgbJpeg();
    const std::size_t scan = jpeg.find("\xFF\xDA");
    const std::size_t frame = jpeg.find("\xFF\xC0");
    ASSERT_NE(scan, std::string::npos);
    ASSERT_NE(frame, std::string::npos);
    std::string noFrame = jpeg;
    noFrame[frame + 1] = '\xC4'; // a table marker where the frame stood
    std::string noHeight = jpeg;
    // After the two marker bytes come two of length and one of precision, so the height lies at 5
    // and 6.
    noHeight[frame + 5] = noHeight[frame + 6] = '\0';
    // The text cut at the scan still has its whole frame, yet must give nothing; the one cut at
    // frame + 6 ends in the middle of the height.
    for (const std::string& bad :
         {std::string(), std::string("\xFF\xD8"), jpeg.substr(0, scan), jpeg.substr(0, frame + 6),
          noFrame, noHeight, std::string("\x89PNG\r\n\x1A\n")})
        EXPECT_FALSE(ReadJpegHeader(bad)) << bad.size();
}

TEST(ReadPngHeader, SizeAndDepthOfEachColourType)
{
    const std::string png = OmbrelicTest::EncodedPicture(BlockPicture(40, 24).get(), FIF_PNG);
    const std::optional<PictureHeader> rgb = ReadPngHeader(png);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->width, 40u);
    EXPECT_EQ(rgb->height, 24u);
    EXPECT_EQ(rgb->bitsPerPixel, 24u);
    EXPECT_EQ(rgb->orientation, 1);

    // Bits per pixel are depth times channels: colour type 2 has three, so 16 gives 48, and type 6
    // has four, giving 64. A palette image (3) counts its index bits only. The rows without a
    // value are pairs the PNG standard does not allow.
    const struct {
        char colourType;
        char depth;
        std::optional<unsigned> bitsPerPixel;
    } cases[] = {{0, 16, 16u},          {2, 16, 48u},         {3, 4, 4u},
                 {4, 8, 16u},           {6, 16, 64u},         {0, 1, 1u},
                 {1, 8, std::nullopt},  {2, 3, std::nullopt}, {2, 4, std::nullopt},
                 {3, 16, std::nullopt}, {7, 8, std::nullopt}};
    for (const auto& c : cases) {
        std::string changed = png;
        // In a PNG the depth is byte 24 and the colour type byte 25. The chunk's checksum is not
        // renewed, so the reader must accept a header whose checksum no longer fits.
        changed[24] = c.depth;
        changed[25] = c.colourType;
        const std::optional<PictureHeader> header = ReadPngHeader(changed);
        EXPECT_EQ(header ? std::optional<unsigned>(header->bitsPerPixel) : std::nullopt,
                  c.bitsPerPixel)
            << int(c.colourType) << "/" << int(c.depth);
    }
    std::string noWidth = png;
    // Bytes 16 to 19 hold the width.
    noWidth.replace(16, 4, std::string(4, '\0'));
    // Signature and header chunk take 33 bytes, so 32 lack just the last checksum byte.
    for (const std::string& bad : {png.substr(0, 32), noWidth, RgbJpeg()})
        EXPECT_FALSE(ReadPngHeader(bad)) << bad.size();
}
