#include <gtest/gtest.h>

#include "DecoderTestSupport.h"
#include "OrientedPicture.h"
#include "TestDecoder.h"
#include "decoder/InProcessDecoder.h"
#include "decoder/SandboxDecoder.h"
#include "imageio/MetaTagList.h"

namespace
{

using OmbrelicTest::BlockPicture;
using OmbrelicTest::JpegWithOrientation;
using OmbrelicTest::ShowsUpright;

// A JPEG of coloured blocks, 40 x 16 pixels, as stored (no Orientation).
std::string StoredJpeg()
{
    const Ombrelic::FreeImageBitmap picture = BlockPicture(40, 16);
    return DecoderTest::Encode(picture.get(), FIF_JPEG, JPEG_QUALITYSUPERB | JPEG_SUBSAMPLING_444);
}

bool ListsOrientation(const Ombrelic::DecodedImage& image)
{
    for (const Ombrelic::MetaTagRow& row : image.exifRows) {
        if (row.strKey == "Orientation")
            return true;
    }
    return false;
}

// Both decoders, the helper's and the one it runs in, turn a picture by each of the eight
// values: the result is the stored pixels turned and mirrored exactly, the tag still listed.
TEST(Orientation, EveryValueDecodesUpright)
{
    const std::string stored = StoredJpeg();
    Ombrelic::SandboxDecoder sandbox(OmbrelicTest::HelperOptions());
    const std::optional<Ombrelic::DecodedImage> plain =
        OmbrelicTest::TestDecoder().DecodeBytes(stored);
    ASSERT_TRUE(plain);
    for (Ombrelic::ImageDecoder* decoder :
         {static_cast<Ombrelic::ImageDecoder*>(&OmbrelicTest::TestDecoder()),
          static_cast<Ombrelic::ImageDecoder*>(&sandbox)}) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(orientation);
            const std::optional<Ombrelic::DecodedImage> image =
                decoder->DecodeBytes(JpegWithOrientation(stored, orientation));
            ASSERT_TRUE(image);
            EXPECT_TRUE(ShowsUpright(plain->bitmap.get(), image->bitmap.get(), orientation));
            EXPECT_TRUE(ListsOrientation(*image));
            EXPECT_EQ(image->bMetaTag, 1);
        }
    }
}

// An Orientation of 1 or a value outside 1 to 8 leaves the pixels exactly as stored.
TEST(Orientation, OneAndUnknownValuesLeaveThePicture)
{
    const std::string stored = StoredJpeg();
    const std::optional<Ombrelic::DecodedImage> plain =
        OmbrelicTest::TestDecoder().DecodeBytes(stored);
    ASSERT_TRUE(plain);
    for (int orientation : {1, 0, 9}) {
        SCOPED_TRACE(orientation);
        const std::optional<Ombrelic::DecodedImage> image =
            OmbrelicTest::TestDecoder().DecodeBytes(JpegWithOrientation(stored, orientation));
        ASSERT_TRUE(image);
        EXPECT_EQ(OmbrelicTest::LargestSampleDifference(plain->bitmap.get(), image->bitmap.get()),
                  0);
    }
}

} // namespace
