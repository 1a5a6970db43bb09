#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BombPicture.h"
#include "DecoderTestSupport.h"
#include "TestDecoder.h"
#include "TestFiles.h"
#include "decoder/SandboxDecoder.h"
#include "model/LoadImageFile.h"

using Ombrelic::DecodedImage;
using Ombrelic::SandboxDecoder;
using OmbrelicTest::Fixture;
using OmbrelicTest::TempDir;

// Pictures at the decode bound: 1 GiB of pixels from a file of a few megabytes.

TEST(DecodeBound, PictureWhosePaddedLinesPassTheBoundIsRefusedByTheHelperItself)
{
    // 32767 grey pixels a line take 32767 bytes, 32768 with the padding FreeImage gives them;
    // 32769 lines of them fit the bound only without it.
    ASSERT_TRUE(Ombrelic::FitsDecodeBound(32767, 32768, 8));
    ASSERT_FALSE(Ombrelic::FitsDecodeBound(32767, 32769, 8));
    const std::string overBound = OmbrelicTest::GreyBombPng(32767, 32769);
    SandboxDecoder::Options options = OmbrelicTest::HelperOptions();
    int lost = 0;
    options.afterHelperLost = [&lost](int) { ++lost; };
    SandboxDecoder sandbox(options);
    ASSERT_TRUE(sandbox.DecodeFile(Fixture("plain.png")));
    const pid_t helper = sandbox.HelperPid();
    EXPECT_FALSE(sandbox.DecodeBytes(overBound));
    // Refused as a broken file is, not as a helper that answered what the program refuses.
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(sandbox.HelperPid(), helper);
}

TEST(DecodeBound, TwoPicturesAtTheBoundInARowAreBothDecoded)
{
    TempDir dir;
    const std::string atBound = dir.file("bound.png");
    OmbrelicTest::WriteBytes(atBound, OmbrelicTest::GreyBombPng(32768, 32768));
    SandboxDecoder::Options options = OmbrelicTest::HelperOptions();
    int lost = 0;
    options.afterHelperLost = [&lost](int) { ++lost; };
    SandboxDecoder sandbox(options);
    // Handed over together, answered in the helper's two answer files: the first answer stays
    // in its file while the second picture is decoded.
    std::vector<unsigned> widths;
    sandbox.DecodeFiles({atBound, atBound},
                        [&widths](std::size_t, std::optional<DecodedImage> image) {
                            widths.push_back(image ? FreeImage_GetWidth(image->bitmap.get()) : 0);
                        });
    EXPECT_EQ(widths, (std::vector<unsigned>{32768, 32768}));
    EXPECT_EQ(lost, 0);
}
