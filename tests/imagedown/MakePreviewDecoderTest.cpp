/*
 * Checks the function MakePreviewDecoder returns, which compares preview bytes with the format
 * their address names before handing them to a decoder. A counting decoder stands behind it, so
 * the tests can tell a preview turned away beforehand from one the decoder itself refused. Both
 * give a null bitmap, and only the call count differs.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BombPicture.h"
#include "SearchTestSupport.h"
#include "decoder/InProcessDecoder.h"
#include "imagedown/MakePreviewDecoder.h"
#include "imagedown/ThumbnailTile.h"

using Ombrelic::FreeImageBitmap;
using OmbrelicTest::EncodedPicture;
using OmbrelicTest::PixelAt;
using OmbrelicTest::SameColour;

namespace
{

constexpr RGBQUAD kGreen{0, 255, 0, 0};

// The reference decoder, counting the requests that reach it; each must be a preview for a
// tile.
class CountingDecoder : public Ombrelic::InProcessDecoder
{
  public:
    // Marks the test as failed but still decodes, so the remaining checks run.
    std::optional<Ombrelic::DecodedImage> DecodeBytes(std::string_view bytes) override
    {
        ADD_FAILURE() << "a preview decoded as a whole picture";
        return InProcessDecoder::DecodeBytes(bytes);
    }
    std::optional<Ombrelic::DecodedImage> DecodePreview(std::string_view bytes,
                                                        unsigned side) override
    {
        // Counted before decoding, so requests the decoder refuses are included.
        ++calls;
        EXPECT_EQ(side, static_cast<unsigned>(Ombrelic::kTileSize));
        return InProcessDecoder::DecodePreview(bytes, side);
    }
    int calls = 0;
};

} // namespace

TEST(MakePreviewDecoder, DecodesJpegAndPngOfTheNamedFormatOnly)
{
    const std::string png = EncodedPicture(FIF_PNG, 15, 10, kGreen);
    const std::string jpeg = EncodedPicture(FIF_JPEG, 15, 10, kGreen);
    const std::string gif = EncodedPicture(FIF_GIF, 15, 10, kGreen);
    // The flags are separate because a preview can reach the decoder and still yield nothing, as a
    // GIF with no format named does.
    struct Case {
        const char* what;
        std::string bytes;
        FREE_IMAGE_FORMAT named;
        bool decoded;
        bool reachesDecoder;
    };
    // A named format other than the one the bytes show stops the preview early, and so does naming
    // GIF or BMP at all. With FIF_UNKNOWN everything is passed on, even an empty string. Eight
    // bytes of PNG signature are enough to pass as a named PNG.
    const Case cases[] = {
        {"PNG named PNG", png, FIF_PNG, true, true},
        {"JPEG named JPEG", jpeg, FIF_JPEG, true, true},
        {"PNG, no format named", png, FIF_UNKNOWN, true, true},
        {"JPEG, no format named", jpeg, FIF_UNKNOWN, true, true},
        {"PNG named JPEG", png, FIF_JPEG, false, false},
        {"JPEG named PNG", jpeg, FIF_PNG, false, false},
        // The decoder takes no GIF: such a preview keeps a white tile.
        {"GIF named GIF", gif, FIF_GIF, false, false},
        {"GIF, no format named", gif, FIF_UNKNOWN, false, true},
        {"PNG named BMP", png, FIF_BMP, false, false},
        {"PNG signature over nothing", png.substr(0, 8), FIF_PNG, false, true},
        {"no bytes", "", FIF_UNKNOWN, false, true},
    };
    for (const Case& c : cases) {
        // A fresh decoder for each case keeps the count at 0 or 1.
        CountingDecoder decoder;
        const Ombrelic::PreviewDecoder decode = Ombrelic::MakePreviewDecoder(decoder);
        const FreeImageBitmap bitmap = decode(c.bytes, c.named);
        EXPECT_EQ(decoder.calls, c.reachesDecoder ? 1 : 0) << c.what;
        ASSERT_EQ(bitmap != nullptr, c.decoded) << c.what;
        // The null bitmap was expected if the test got this far, and it has no size or pixels to
        // check.
        if (!bitmap)
            continue;
        EXPECT_EQ(FreeImage_GetWidth(bitmap.get()), 15u) << c.what;
        EXPECT_EQ(FreeImage_GetHeight(bitmap.get()), 10u) << c.what;
        const RGBQUAD centre = PixelAt(bitmap.get(), 7, 5);
        // JPEG is lossy, so the colour may be off by a few steps.
        EXPECT_NEAR(centre.rgbGreen, 255, 4) << c.what;
        EXPECT_NEAR(centre.rgbRed, 0, 4) << c.what;
    }
}

TEST(MakePreviewDecoder, LargePreviewsComeReducedAndBombsNotAtAll)
{
    CountingDecoder decoder;
    const Ombrelic::PreviewDecoder decode = Ombrelic::MakePreviewDecoder(decoder);
    // Read at an eighth, still wider than a tile.
    const FreeImageBitmap photo = decode(EncodedPicture(FIF_JPEG, 1600, 1200, kGreen), FIF_JPEG);
    ASSERT_TRUE(photo);
    // 1600 / 8 = 200 and 1200 / 8 = 150. A smaller reduction, or none, would give larger numbers
    // here.
    EXPECT_EQ(FreeImage_GetWidth(photo.get()), 200u);
    EXPECT_EQ(FreeImage_GetHeight(photo.get()), 150u);
    // A few megabytes that would be a gibibyte of pixels.
    EXPECT_FALSE(decode(OmbrelicTest::GreyBombPng(32768, 32768), FIF_PNG));
    // The second call shows that the bomb got past the format check and was refused by the decoder
    // itself.
    EXPECT_EQ(decoder.calls, 2);
}
