/*
 * Follows one adjusted copy from a listed picture to the file that GenerateAdjustedCopy writes.
 * The reference is LiteralChainFile, which performs the same steps with direct FreeImage calls and
 * returns the bytes of its own file, so the two can be compared whole. Further tests cover
 * metadata, names on repeated runs, failures and deep PNGs. Each test builds its own stores and
 * temporary folders, and the fixed clock makes the dated folder 20240305 and the time in the names
 * predictable.
 */
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "AdjustTestSupport.h"
#include "BitmapCompare.h"
#include "TestDecoder.h"
#include "TestFiles.h"
#include "adjust/AdjustGenerate.h"
#include "model/LoadImageFile.h"
#include "model/SaveBitmapFile.h"

using namespace Ombrelic;
using OmbrelicTest::FixedClock;
using OmbrelicTest::Fixture;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;

namespace
{

// The chain written out step by step with the library's own calls, as a reader of the variant
// page's description would do it, then saved with the format's defaults.
std::string LiteralChainFile(FIBITMAP* pDib, bool bMarked, const AdjustSettings& s,
                             FREE_IMAGE_FORMAT format, const std::string& path)
{
    // Taken once, because flip, rotation and rescaling all keep the size. They are signed to match
    // the int coordinates of the copy and the crop rectangle.
    const int w = static_cast<int>(FreeImage_GetWidth(pDib));
    const int h = static_cast<int>(FreeImage_GetHeight(pDib));
    // A full copy, because the flip works in place and the caller's picture has to stay as it was.
    FreeImageBitmap working(FreeImage_Copy(pDib, 0, 0, w, h));
    if (s.bFlip)
        FreeImage_FlipHorizontal(working.get());
    if (s.bRotate) {
        // RotateEx returns a new bitmap. The reset frees the unrotated one that working held, and
        // t frees its copy at the end of the block.
        const FreeImageBitmap t(FreeImage_Copy(working.get(), 0, 0, w, h));
        // RotateEx keeps the canvas at w by h, where a plain FreeImage_Rotate would enlarge it for
        // such angles. Turning about half the width and height keeps the middle in place. The
        // final FALSE turns the mask off, so uncovered corners are filled by mirroring and not
        // with black.
        working.reset(FreeImage_RotateEx(t.get(), s.dAngle, 0, 0, FreeImage_GetWidth(t.get()) * 0.5,
                                         FreeImage_GetHeight(t.get()) * 0.5, FALSE));
    }
    // Done after the rotation, so tags that were carried over into the rotated bitmap are removed
    // as well.
    if (bMarked) {
        // FreeImage numbers its metadata models from 0 to 11. Setting a null key and a null tag
        // deletes all tags of a model at once.
        for (int model = 0; model < 12; ++model) {
            const auto m = static_cast<FREE_IMAGE_MDMODEL>(model);
            if (FreeImage_GetMetadataCount(m, working.get()) != 0)
                FreeImage_SetMetadata(m, working.get(), nullptr, nullptr);
        }
    }
    // A crop of 0 takes a plain copy, so no filter touches the pixels. Other values stretch the
    // inner rectangle, c pixels in from each side, back to w by h.
    const int c = s.nCrop;
    const FreeImageBitmap cropped(c == 0 ? FreeImage_Copy(working.get(), 0, 0, w, h)
                                         : FreeImage_RescaleRect(working.get(), w, h, c, c, w - c,
                                                                 h - c, FILTER_CATMULLROM, 0));
    // Gamma, brightness, contrast: the order is part of the expected result, since each step
    // rounds and clips what the next one reads.
    FreeImage_AdjustGamma(cropped.get(), s.dGamma);
    FreeImage_AdjustBrightness(cropped.get(), s.dBrightness);
    FreeImage_AdjustContrast(cropped.get(), s.dContrast);
    // Flags of 0 choose the default encoding. With another JPEG quality the files would differ
    // even for equal pixels. A failed save is reported here but does not end the function, so the
    // caller also checks that the returned bytes are not empty.
    EXPECT_TRUE(FreeImage_Save(format, cropped.get(), path.c_str(), 0));
    return ReadBytes(path);
}

// Switches on both optional steps and sets the crop and all three tones to strong values, so that
// a step left out or done differently changes the written bytes.
AdjustSettings EveryStep()
{
    AdjustSettings s;
    s.bFlip = true;
    s.bRotate = true;
    s.dAngle = -15.0;
    s.nCrop = 3;
    s.dGamma = 0.05;
    s.dBrightness = 37.0;
    s.dContrast = -62.0;
    return s;
}

} // namespace

TEST(AdjustGenerate, WrittenCopyIsByteForByteTheLiteralChain)
{
    // Same steps without the flip, turned the other way and with a gamma above 1. Without the flip
    // the expected name also loses its Flip_ part.
    AdjustSettings noFlip = EveryStep();
    noFlip.bFlip = false;
    noFlip.dAngle = 11.0;
    noFlip.nCrop = 1;
    noFlip.dGamma = 1.7;
    // Default settings still run through the whole chain, so the JPEG is encoded anew and compared
    // with an equally re-encoded file, not with the fixture.
    AdjustSettings neutral;
    const struct {
        const char* fixture;
        AdjustSettings settings;
        FREE_IMAGE_FORMAT format;
        const char* written;
    } cases[] = {
        {"exif.jpg", EveryStep(), FIF_JPEG, "exif_Adjust_Flip_.jpg"},
        {"text.png", EveryStep(), FIF_PNG, "text_Adjust_Flip_.png"},
        {"plain.png", noFlip, FIF_PNG, "plain_Adjust_.png"},
        {"plain.jpg", neutral, FIF_JPEG, "plain_Adjust_.jpg"},
    };
    for (const auto& c : cases) {
        ImageListStore store(OmbrelicTest::TestDecoder());
        OmbrelicTest::AddFixtures(store, {c.fixture});
        // Two folders, so the literal file does not occupy the name the generator is expected to
        // choose.
        TempDir save, literal;
        const AdjustGenerateResult result =
            GenerateAdjustedCopy(store.GetAt(0), OmbrelicTest::PictureAt(store, 0)->get(),
                                 c.settings, save.path().string(), FixedClock());
        EXPECT_EQ(result.outcome, AdjustCopyOutcome::Saved) << c.fixture;
        const std::string expectedName = save.file("20240305/") + c.written;
        EXPECT_EQ(result.strFileName, expectedName);
        const std::string literalBytes =
            LiteralChainFile(OmbrelicTest::PictureAt(store, 0)->get(), store.GetAt(0).bMetaTag != 0,
                             c.settings, c.format, literal.file(c.written));
        // Two empty strings would compare equal below, so the reference must hold something first.
        EXPECT_FALSE(literalBytes.empty());
        EXPECT_TRUE(ReadBytes(expectedName) == literalBytes) << c.fixture;
    }
}

TEST(AdjustGenerate, CopiesOfMarkedSourcesCarryNoMetadata)
{
    for (const char* fixture :
         {"exif.jpg", "gps.jpg", "xmp.jpg", "iptc.jpg", "comment.jpg", "text.png", "palette.png"}) {
        ImageListStore store(OmbrelicTest::TestDecoder());
        OmbrelicTest::AddFixtures(store, {fixture});
        // Removal depends on this mark. A fixture that was not marked would test a different path,
        // so the test stops here.
        ASSERT_EQ(store.GetAt(0).bMetaTag, 1) << fixture;
        TempDir save;
        AdjustSettings settings;
        // Sends the pictures through the rescaling step too, not just through a copy.
        settings.nCrop = 2;
        const AdjustGenerateResult result =
            GenerateAdjustedCopy(store.GetAt(0), OmbrelicTest::PictureAt(store, 0)->get(), settings,
                                 save.path().string(), FixedClock());
        ASSERT_EQ(result.outcome, AdjustCopyOutcome::Saved) << fixture;
        // Loaded from the written file, so that tags added while saving would be counted as well.
        const FreeImageBitmap written = LoadImageFile(result.strFileName);
        ASSERT_TRUE(written) << fixture;
        EXPECT_EQ(OmbrelicTest::TagCountInAllModels(written.get()), 0u) << fixture;
        // The record keeps its tags and its mark.
        EXPECT_GT(OmbrelicTest::TagCountInAllModels(OmbrelicTest::PictureAt(store, 0)->get()), 0u)
            << fixture;
    }
}

TEST(AdjustGenerate, SecondClickGetsTheTimeAndAThirdInTheSameSecondANumber)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(store, {"plain.jpg"});
    TempDir save;
    const std::string dated = save.file("20240305");
    AdjustSettings settings;
    // Nothing changes between the clicks, neither settings nor clock. The first gets the plain
    // name, the second finds it taken and adds the time, and the third finds both taken and adds
    // (2).
    for (int click = 0; click < 3; ++click)
        EXPECT_EQ(GenerateAdjustedCopy(store.GetAt(0), OmbrelicTest::PictureAt(store, 0)->get(),
                                       settings, save.path().string(), FixedClock())
                      .outcome,
                  AdjustCopyOutcome::Saved);
    EXPECT_EQ(NamesIn(dated),
              (std::set<std::string>{"plain_Adjust_.jpg", "plain_Adjust_14시05분09초.jpg",
                                     "plain_Adjust_14시05분09초(2).jpg"}));
    // The flip leads to another name, whose first choice is still free, so no time is added even
    // though the clock still shows the same second.
    settings.bFlip = true;
    EXPECT_EQ(GenerateAdjustedCopy(store.GetAt(0), OmbrelicTest::PictureAt(store, 0)->get(),
                                   settings, save.path().string(), FixedClock())
                  .strFileName,
              dated + "/plain_Adjust_Flip_.jpg");
    // The copies keep the source's format: a .png source gives a PNG.
    ImageListStore png(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(png, {"plain.png"});
    const AdjustGenerateResult result =
        GenerateAdjustedCopy(png.GetAt(0), OmbrelicTest::PictureAt(png, 0)->get(), settings,
                             save.path().string(), FixedClock());
    // The type is read from the content of the file, not from its extension, so a JPEG named .png
    // would not pass.
    EXPECT_EQ(FreeImage_GetFileType(result.strFileName.c_str(), 0), FIF_PNG);
}

TEST(AdjustGenerate, FailuresAreToldApartAndLeaveNoFile)
{
    TempDir save;
    // A PCX source: readable, but its format cannot be written.
    ImageListStore pcx(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(pcx, {"plain.pcx"});
    const AdjustGenerateResult refused =
        GenerateAdjustedCopy(pcx.GetAt(0), OmbrelicTest::PictureAt(pcx, 0)->get(), AdjustSettings{},
                             save.path().string(), FixedClock());
    EXPECT_EQ(refused.outcome, AdjustCopyOutcome::SaveFailed);
    // A failed save still reports the name it tried, here inside the dated folder, which could be
    // made.
    EXPECT_EQ(refused.strFileName, save.file("20240305/plain_Adjust_.pcx"));

    // A pixel format the rotation cannot take: the chain gives no bitmap.
    const FreeImageBitmap fourBits(FreeImage_Allocate(16, 16, 4));
    const _IMAGELIST record{"four.png", "/p/four.png", 0, {}};
    AdjustSettings rotate;
    rotate.bRotate = true;
    const AdjustGenerateResult noBitmap =
        GenerateAdjustedCopy(record, fourBits.get(), rotate, save.path().string(), FixedClock());
    EXPECT_EQ(noBitmap.outcome, AdjustCopyOutcome::NoBitmap);
    // The chain ended before there was anything to save, so unlike the failed save above no name
    // is reported.
    EXPECT_TRUE(noBitmap.strFileName.empty());

    // A save folder that cannot hold the dated folder nor the file.
    ImageListStore jpg(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(jpg, {"plain.jpg"});
    const AdjustGenerateResult missing =
        GenerateAdjustedCopy(jpg.GetAt(0), OmbrelicTest::PictureAt(jpg, 0)->get(), AdjustSettings{},
                             save.file("missing"), FixedClock());
    EXPECT_EQ(missing.outcome, AdjustCopyOutcome::SaveFailed);
    // The dated folder cannot be made below a folder that does not exist, so the name falls back
    // to the save folder itself, without 20240305. That folder is absent too, and the save then
    // fails.
    EXPECT_EQ(missing.strFileName, save.file("missing/plain_Adjust_.jpg"));

    // Only the dated folder was made, and it is empty: no temporary file is left either.
    EXPECT_EQ(NamesIn(save.path()), std::set<std::string>{"20240305"});
    EXPECT_TRUE(NamesIn(save.file("20240305")).empty());
}

// 16-bit grey, 48- and 64-bit colour PNGs are varied too (flipped and cropped here; the library
// rotates only ordinary bitmaps): the copy is a PNG of the same image type.
TEST(AdjustGenerate, SixteenBitPngsAreVaried)
{
    for (const FREE_IMAGE_TYPE type : {FIT_UINT16, FIT_RGB16, FIT_RGBA16}) {
        SCOPED_TRACE(static_cast<int>(type));
        TempDir dir, save;
        // Two, six and eight bytes per pixel for the three types, at 12 by 8 pixels.
        const FreeImageBitmap deep(FreeImage_AllocateT(type, 12, 8));
        ASSERT_TRUE(deep);
        for (unsigned y = 0; y < 8; ++y) {
            BYTE* line = FreeImage_GetScanLine(deep.get(), static_cast<int>(y));
            // FreeImage_GetLine counts bytes, not pixels: 24, 72 and 96 for the three types.
            // Filling byte by byte therefore works for each of them. Values wrap at 256, so x = 9
            // in row 0 gives 261, stored as 5.
            for (unsigned x = 0; x < FreeImage_GetLine(deep.get()); ++x)
                line[x] = static_cast<BYTE>(x * 29 + y * 7);
        }
        const std::string source = dir.file("deep.png");
        ASSERT_TRUE(FreeImage_Save(FIF_PNG, deep.get(), source.c_str(), 0));
        ImageListStore store(OmbrelicTest::TestDecoder());
        // The store decodes the saved PNG itself, so the picture varied below has gone through a
        // file and is not the bitmap filled above.
        ASSERT_TRUE(store.AddImageFile("deep.png", source));
        AdjustSettings settings;
        settings.bFlip = true;
        // Leaves 10 by 6 pixels, which are stretched back to 12 by 8, so the rescaling has to
        // handle each deep type.
        settings.nCrop = 1;
        const AdjustGenerateResult result =
            GenerateAdjustedCopy(store.GetAt(0), OmbrelicTest::PictureAt(store, 0)->get(), settings,
                                 save.path().string(), FixedClock());
        ASSERT_EQ(result.outcome, AdjustCopyOutcome::Saved);
        const FreeImageBitmap written = LoadImageFile(result.strFileName);
        ASSERT_TRUE(written);
        // An equal type shows that the samples were not reduced to an ordinary 8-bit bitmap on the
        // way through the chain and the save.
        EXPECT_EQ(FreeImage_GetImageType(written.get()), type);
        EXPECT_EQ(FreeImage_GetWidth(written.get()), 12u);
    }
}
