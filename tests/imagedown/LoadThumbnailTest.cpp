#include <unistd.h>

#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "BombPicture.h"
#include "SearchTestSupport.h"
#include "decoder/SandboxDecoder.h"
#include "imagedown/LoadThumbnail.h"
#include "imagedown/MakePreviewDecoder.h"

using Ombrelic::FreeImageBitmap;
using OmbrelicTest::PixelAt;
using OmbrelicTest::SameColour;
using testing::ExitedWithCode;

TEST(MakeTileFromPreview, PageOfBombPreviewsStaysWithinTheProgramsMemory)
{
    // Sixty previews of a few megabytes, each a gibibyte of grey pixels, through the sandboxed
    // decoder as the search page takes them, with room for a quarter of one of them: each tile
    // stays white, and the helper refuses each one itself rather than being lost over it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const RGBQUAD blue{255, 0, 0, 0};
    const RGBQUAD white{255, 255, 255, 0};
    EXPECT_EXIT(
        {
            const std::string bomb = OmbrelicTest::GreyBombPng(32768, 32768);
            Ombrelic::SandboxDecoder::Options options;
            options.helperPath = OMBRELIC_DECODER;
            std::atomic<int> lost{0};
            options.afterHelperLost = [&lost](int) { ++lost; };
            Ombrelic::SandboxDecoder sandbox(options);
            const Ombrelic::PreviewDecoder decode = Ombrelic::MakePreviewDecoder(sandbox);
            // The helper starts, with limits of its own, before the program's is set.
            const FreeImageBitmap first = Ombrelic::MakeTileFromPreview(
                OmbrelicTest::EncodedPicture(FIF_PNG, 150, 100, blue), "a.png", decode);
            bool good = first && SameColour(PixelAt(first.get(), 70, 70), blue);
            OmbrelicTest::LimitAddressSpace(256u << 20);
            for (int hit = 0; hit < 60 && good; ++hit) {
                const FreeImageBitmap tile = Ombrelic::MakeTileFromPreview(bomb, "b.png", decode);
                good = tile && SameColour(PixelAt(tile.get(), 70, 70), white);
            }
            _exit(good && lost == 0 ? 0 : 1);
        },
        ExitedWithCode(0), "");
}
