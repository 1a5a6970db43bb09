/*
 * Runs GenerateAutoVariants on fixture pictures and checks what lands on disk by name, by number
 * and by bytes. Each generating test hands the generator a list record and its decoded picture,
 * then lists the folder 20240305 that the fixed clock leads to. The same clock time seeds the
 * random draws, so a run can be repeated exactly or rebuilt by hand from AdjustRandom,
 * DrawAutoVariant and MakeAdjustedBitmap. The returned counts are held against the files really
 * present, for runs that succeed, fail or are stopped.
 */
#include <set>

#include <gtest/gtest.h>

#include "AdjustTestSupport.h"
#include "BitmapCompare.h"
#include "TestDecoder.h"
#include "TestFiles.h"
#include "adjust/AdjustAutoVariants.h"
#include "adjust/AdjustChain.h"
#include "adjust/AdjustRandom.h"
#include "imageio/SaveCleanImage.h"
#include "model/LoadImageFile.h"

using namespace Ombrelic;
using OmbrelicTest::FixedClock;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;

using Names = std::set<std::string>;

TEST(AdjustAutoVariants, ThreeCopiesThenTheSameCopiesUnderTimedNames)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(store, {"exif.jpg"});
    TempDir save;
    const std::string dated = save.file("20240305");
    AutoVariantRequest request; // the combo rests at "3장"
    const AdjustRunCounts first =
        GenerateAutoVariants(store.GetAt(0), OmbrelicTest::PictureAt(store, 0)->get(), request,
                             save.path().string(), FixedClock());
    EXPECT_EQ(first.nSaved, 3);
    EXPECT_EQ(first.NotWritten(), 0);
    EXPECT_EQ(NamesIn(dated), (Names{"exif_Adjust_Auto_1.jpg", "exif_Adjust_Auto_2.jpg",
                                     "exif_Adjust_Auto_3.jpg"}));

    // A second run in the same second draws the same values, so writes the same images.
    const AdjustRunCounts second =
        GenerateAutoVariants(store.GetAt(0), OmbrelicTest::PictureAt(store, 0)->get(), request,
                             save.path().string(), FixedClock());
    EXPECT_EQ(second.nSaved, 3);
    // Three plain names from the first run and three time-stamped ones from the second: a repeated
    // run adds files and replaces none.
    EXPECT_EQ(NamesIn(dated).size(), 6u);
    // Holds file contents, not names, so it reaches three entries only if no two copies of the run
    // came out identical.
    std::set<std::string> distinct;
    for (int k = 1; k <= 3; ++k) {
        const std::string bytes =
            ReadBytes(dated + "/exif_Adjust_Auto_" + std::to_string(k) + ".jpg");
        // The plain name holds copy k of the first run and the timed name copy k of the second.
        // Equal bytes show that the draws follow from the clock and not from anything the first
        // run left behind.
        EXPECT_EQ(ReadBytes(dated + "/exif_Adjust_Auto_" + std::to_string(k) + "_14시05분09초.jpg"),
                  bytes)
            << k;
        distinct.insert(bytes);
    }
    // Each copy has its own draw.
    EXPECT_EQ(distinct.size(), 3u);
}

TEST(AdjustAutoVariants, EachCopyIsTheChainWithItsOwnDrawAndTheFlipNamesThem)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(store, {"text.png"});
    TempDir save, expected;
    AutoVariantRequest request;
    request.bFlip = true;
    request.bRotate = true;
    request.dAngle = -4.0;
    request.nCopies = 2;
    // The same moment goes to the clock here and to SeedFromTime below. With two different moments
    // the draws would no longer match and the byte comparison would fail.
    const std::time_t moment = OmbrelicTest::TestMoment();
    EXPECT_EQ(GenerateAutoVariants(store.GetAt(0), OmbrelicTest::PictureAt(store, 0)->get(),
                                   request, save.path().string(), FixedClock(moment))
                  .nSaved,
              2);
    EXPECT_EQ(NamesIn(save.file("20240305")),
              (Names{"text_Adjust_AutoFlip_1.png", "text_Adjust_AutoFlip_2.png"}));

    // Seeded once, then drawn from in sequence: copy 2 uses the values that follow those of copy
    // 1. Seeding again inside the loop would give both copies the first draw.
    AdjustRandom random(SeedFromTime(moment));
    for (int k = 1; k <= 2; ++k) {
        const AdjustDraw draw = DrawAutoVariant(random);
        // Flip, rotation and angle repeat the request and are equal for both copies; crop, gamma,
        // brightness and contrast come from the draw.
        AdjustSettings settings;
        settings.bFlip = true;
        settings.bRotate = true;
        settings.dAngle = -4.0;
        settings.nCrop = draw.nCrop;
        settings.dGamma = draw.dGamma;
        settings.dBrightness = draw.dBrightness;
        settings.dContrast = draw.dContrast;
        // Each copy starts from the listed picture again, not from the copy before it, so the
        // adjustments do not add up.
        const FreeImageBitmap copy = MakeAdjustedBitmap(OmbrelicTest::PictureAt(store, 0)->get(),
                                                        store.GetAt(0).bMetaTag != 0, settings);
        const std::string path = expected.file(std::to_string(k) + ".png");
        ASSERT_TRUE(SaveCleanImage(copy.get(), path));
        EXPECT_TRUE(ReadBytes(save.file("20240305/text_Adjust_AutoFlip_") + std::to_string(k) +
                              ".png") == ReadBytes(path))
            << k;
    }
    // Read back from disk, so the tag count covers what the saved file really contains.
    const FreeImageBitmap written = LoadImageFile(save.file("20240305/text_Adjust_AutoFlip_1.png"));
    EXPECT_EQ(OmbrelicTest::TagCountInAllModels(written.get()), 0u);
}

TEST(AdjustAutoVariants, CopyCountFollowsTheComboWithinOneToFive)
{
    // The index counts from zero and the result is index + 1, held within 1 to 5: index 2 gives 3,
    // -1 gives 1 and 9 gives 5.
    EXPECT_EQ(VariantCopiesFromComboIndex(0), 1);
    EXPECT_EQ(VariantCopiesFromComboIndex(2), 3);
    EXPECT_EQ(VariantCopiesFromComboIndex(4), 5);
    EXPECT_EQ(VariantCopiesFromComboIndex(-1), 1);
    EXPECT_EQ(VariantCopiesFromComboIndex(9), 5);

    ImageListStore store(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(store, {"plain.png"});
    // Pairs of requested and written copies. The generator applies the limits itself, so a request
    // that did not come from the combo is held too: 0 still writes one copy and 12 writes five.
    for (const auto& [nCopies, nWritten] : {std::pair{1, 1}, {5, 5}, {0, 1}, {12, 5}}) {
        // A new folder for each pair; in a shared one the files of earlier pairs would be counted
        // again below.
        TempDir save;
        AutoVariantRequest request;
        request.nCopies = nCopies;
        EXPECT_EQ(GenerateAutoVariants(store.GetAt(0), OmbrelicTest::PictureAt(store, 0)->get(),
                                       request, save.path().string(), FixedClock())
                      .nSaved,
                  nWritten)
            << nCopies;
        EXPECT_EQ(NamesIn(save.file("20240305")).size(), static_cast<std::size_t>(nWritten));
    }
}

TEST(AdjustAutoVariants, CopiesThatCannotBeWrittenAreCountedNotReportedAsSaved)
{
    TempDir save;
    ImageListStore pcx(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(pcx, {"plain.pcx"});
    // PCX can be read but not written, so each of the three default copies fails at the save.
    // Failures are counted per copy, not once per run.
    const AdjustRunCounts refused =
        GenerateAutoVariants(pcx.GetAt(0), OmbrelicTest::PictureAt(pcx, 0)->get(),
                             AutoVariantRequest{}, save.path().string(), FixedClock());
    EXPECT_EQ(refused.nSaved, 0);
    EXPECT_EQ(refused.nSaveFailed, 3);
    EXPECT_EQ(refused.NotWritten(), 3);

    // The rotation refuses 4-bit pictures, so both requested copies end before a save is tried and
    // are counted in nNoBitmap, not in nSaveFailed.
    const FreeImageBitmap fourBits(FreeImage_Allocate(16, 16, 4));
    const _IMAGELIST record{"four.png", "/p/four.png", 0, {}};
    AutoVariantRequest rotate;
    rotate.bRotate = true;
    rotate.nCopies = 2;
    const AdjustRunCounts noBitmap =
        GenerateAutoVariants(record, fourBits.get(), rotate, save.path().string(), FixedClock());
    EXPECT_EQ(noBitmap.nNoBitmap, 2);
    EXPECT_EQ(noBitmap.NotWritten(), 2);
    EXPECT_TRUE(NamesIn(save.file("20240305")).empty());

    // A stop before the run writes nothing.
    std::stop_source stop;
    // Requested before the call, so the token is already set when the generator starts. The source
    // is a JPEG that could be written, which leaves the stop as the reason for zero copies.
    stop.request_stop();
    ImageListStore jpg(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(jpg, {"plain.jpg"});
    EXPECT_EQ(GenerateAutoVariants(jpg.GetAt(0), OmbrelicTest::PictureAt(jpg, 0)->get(),
                                   AutoVariantRequest{}, save.path().string(), FixedClock(),
                                   stop.get_token())
                  .nSaved,
              0);
    EXPECT_TRUE(NamesIn(save.file("20240305")).empty());
}
