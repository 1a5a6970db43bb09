/*
 * Asks the sandboxed decoder for previews of JPEG and PNG data held in memory and checks their
 * size, or their refusal, against a table. Accepted previews must also have the same pixels as
 * those of the in-process decoder. One sandbox serves the whole table and counts lost helpers, so
 * a refusal has to be an answer and not a crash. A full decode at the end shows that reduced
 * previews do not affect later requests.
 */
#include <string>

#include <gtest/gtest.h>

#include "BitmapCompare.h"
#include "BombPicture.h"
#include "DecoderTestSupport.h"
#include "TestDecoder.h"
#include "decoder/InProcessDecoder.h"
#include "decoder/SandboxDecoder.h"

using Ombrelic::DecodedImage;
using Ombrelic::FreeImageBitmap;
using Ombrelic::SandboxDecoder;

namespace
{

constexpr unsigned kSide = 140; // a search tile

std::string Picture(FREE_IMAGE_FORMAT format, unsigned width, unsigned height)
{
    const FreeImageBitmap bitmap(
        FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24));
    // Sets one byte in every seventh row, moving right as it goes; the remainder keeps the offset
    // inside the row. Row 7 sets byte 21, which belongs to pixel 7.
    for (unsigned y = 0; y < height; y += 7)
        FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y))[(y * 3) % (width * 3)] = 200;
    return DecoderTest::Encode(bitmap.get(), format);
}

// A small JPEG whose frame header claims `width` x `height`: the helper judges the header
// before it decodes any pixel.
std::string JpegClaiming(unsigned width, unsigned height)
{
    std::string bytes = Picture(FIF_JPEG, 16, 16);
    // FF C0 starts a baseline frame header. Two bytes of marker, two of length and one of
    // precision come before the height at +5, with the width at +7.
    const std::size_t frame = bytes.find("\xFF\xC0");
    EXPECT_NE(frame, std::string::npos);
    for (const auto& [at, value] : {std::pair{frame + 5, height}, std::pair{frame + 7, width}}) {
        // Both sizes are stored high byte first: 18000 is 0x4650, written as 46 50.
        bytes[at] = static_cast<char>(value >> 8);
        bytes[at + 1] = static_cast<char>(value & 0xFF);
    }
    return bytes;
}

} // namespace

TEST(SandboxPreview, PreviewsComeReducedAndWithinTheirBoundWithoutLosingTheHelper)
{
    // The reduced rows keep the longer side at or above kSide: 300 pixels halve to 150, while a
    // quarter would leave 75. The PNG rows are not reduced, so their full size is what meets the
    // bound, and one extra column is enough for a refusal.
    const struct {
        const char* what;
        std::string bytes;
        unsigned width; // 0: refused
        unsigned height;
    } cases[] = {
        {"JPEG read at an eighth", Picture(FIF_JPEG, 1600, 1200), 200, 150},
        {"JPEG read at a half", Picture(FIF_JPEG, 300, 200), 150, 100},
        {"JPEG at full scale", Picture(FIF_JPEG, 150, 100), 150, 100},
        {"PNG as it is", Picture(FIF_PNG, 300, 200), 300, 200},
        {"PNG at the preview bound", OmbrelicTest::GreyBombPng(2048, 2048), 2048, 2048},
        {"PNG past the preview bound", OmbrelicTest::GreyBombPng(2049, 2048), 0, 0},
        {"PNG bomb of a gibibyte", OmbrelicTest::GreyBombPng(32768, 32768), 0, 0},
        // Within the decode bound, but an eighth of it is still 2250 x 2250.
        {"JPEG past the preview bound at an eighth", JpegClaiming(18000, 18000), 0, 0},
    };
    SandboxDecoder::Options options = OmbrelicTest::HelperOptions();
    // Declared before the sandbox, so that it is still alive if the callback runs while the
    // sandbox is being destroyed.
    int lost = 0;
    options.afterHelperLost = [&lost](int) { ++lost; };
    SandboxDecoder sandbox(options);
    Ombrelic::InProcessDecoder reference;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<DecodedImage> preview = sandbox.DecodePreview(c.bytes, kSide);
        // Stops the test on a mismatch, since the lines below use the preview and expect a size
        // from the table.
        ASSERT_EQ(preview.has_value(), c.width != 0);
        if (!preview)
            continue;
        EXPECT_EQ(FreeImage_GetWidth(preview->bitmap.get()), c.width);
        EXPECT_EQ(FreeImage_GetHeight(preview->bitmap.get()), c.height);
        EXPECT_TRUE(preview->exifRows.empty());
        const std::optional<DecodedImage> expected = reference.DecodePreview(c.bytes, kSide);
        ASSERT_TRUE(expected);
        EXPECT_TRUE(OmbrelicTest::SamePixels(preview->bitmap.get(), expected->bitmap.get()));
    }
    EXPECT_EQ(lost, 0);
    // The whole picture is still there for a decode that asks for it.
    EXPECT_EQ(FreeImage_GetWidth(sandbox.DecodeBytes(Picture(FIF_JPEG, 1600, 1200))->bitmap.get()),
              1600u);
}
