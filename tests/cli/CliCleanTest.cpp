#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "BitmapCompare.h"
#include "CameraPicture.h"
#include "CliRunner.h"
#include "OrientedPicture.h"
#include "TestFiles.h"
#include "adjust/BitmapPsnr.h"
#include "decoder/InProcessDecoder.h"
#include "imageio/StrippedFile.h"
#include "model/LoadImageFile.h"

using CliTest::CliHome;
using CliTest::RunCli;
using OmbrelicTest::Fixture;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using Names = std::set<std::string>;
using Lines = std::vector<std::string>;

namespace
{

// With failIfExtra, text after the first value is an error, so a line must hold exactly one JSON
// value. A failed parse marks the test as failed, with the text and the parser's message, but does
// not stop it; the caller still gets a value to look into.
Json::Value ParseJson(const std::string& text)
{
    Json::CharReaderBuilder builder;
    builder["failIfExtra"] = true;
    Json::Value value;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << text << ": " << errors;
    return value;
}

// A JSON text back to the bytes it stands for, as Python's os.fsencode does: the lone surrogates
// U+DC80..U+DCFF (which the reader gives as three bytes ED B2..B3 xx) are the bytes 80..FF.
std::string FsEncode(const std::string& text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto second = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (lead == 0xED && (second == 0xB2 || second == 0xB3)) {
            const auto third = static_cast<unsigned char>(text[i + 2]);
            bytes += static_cast<char>(((second & 0x01u) << 6) | (third & 0x3Fu) | 0x80u);
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// Counts the rows with the program's own ExifTagRows, so the number expected in the JSON follows
// the fixture and need not be changed by hand when the fixture is replaced.
std::size_t ExifRowCount(const std::string& fixture)
{
    const Ombrelic::FreeImageBitmap bitmap = Ombrelic::LoadImageFile(Fixture(fixture));
    return Ombrelic::ExifTagRows(bitmap.get()).size();
}

} // namespace

TEST(CliClean, WritesCleanCopiesOfMarkedFilesOnly)
{
    TempDir out;
    const std::vector<std::string> sources = {Fixture("exif.jpg"), Fixture("plain.jpg"),
                                              Fixture("text.png"), Fixture("gps.jpg")};
    std::vector<std::string> before;
    for (const std::string& source : sources)
        before.push_back(ReadBytes(source));

    std::vector<std::string> args = {"clean", "-o", out.path().string()};
    args.insert(args.end(), sources.begin(), sources.end());
    const CliTest::CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, ""); // no progress when stderr is no terminal
    EXPECT_EQ(run.OutLines(), (Lines{"cleaned (lossless): " + sources[0] + " -> " +
                                         out.file("exif_Clear.jpg") + " (removed: EXIF)",
                                     "no metadata: " + sources[1],
                                     "cleaned (lossless): " + sources[2] + " -> " +
                                         out.file("text_Clear.png") + " (removed: comment, text)",
                                     "cleaned (lossless): " + sources[3] + " -> " +
                                         out.file("gps_Clear.jpg") + " (removed: EXIF, GPS)"}));
    EXPECT_EQ(NamesIn(out.path()), (Names{"exif_Clear.jpg", "text_Clear.png", "gps_Clear.jpg"}));

    // The copies carry no metadata and the pixels of the source.
    for (const char* name : {"exif", "gps"}) {
        const auto copy = Ombrelic::LoadImageFile(out.file(std::string(name) + "_Clear.jpg"));
        ASSERT_TRUE(copy) << name;
        EXPECT_EQ(OmbrelicTest::TagCountInAllModels(copy.get()), 0u) << name;
    }
    const auto png = Ombrelic::LoadImageFile(out.file("text_Clear.png"));
    const auto source = Ombrelic::LoadImageFile(Fixture("text.png"));
    ASSERT_TRUE(png && source);
    EXPECT_EQ(OmbrelicTest::TagCountInAllModels(png.get()), 0u);
    EXPECT_TRUE(OmbrelicTest::SamePixels(png.get(), source.get()));
    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_TRUE(ReadBytes(sources[i]) == before[i]) << sources[i];
}

TEST(CliClean, ARefusedFileAmongGoodOnesFailsTheRunButNotTheOthers)
{
    TempDir out;
    const std::string missing = out.file("missing.jpg");
    const CliTest::CliRun run =
        RunCli({"clean", "-o", out.path().string(), Fixture("exif.jpg"), Fixture("notimage.jpg"),
                Fixture("empty.jpg"), missing, out.path().string(), Fixture("truncated.png"),
                Fixture("text.png")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.OutLines(),
        (Lines{"cleaned (lossless): " + Fixture("exif.jpg") + " -> " + out.file("exif_Clear.jpg") +
                   " (removed: EXIF)",
               "refused: " + Fixture("notimage.jpg") + ": not a JPEG or PNG picture, or damaged",
               "refused: " + Fixture("empty.jpg") + ": empty file",
               "refused: " + missing + ": no such file",
               "refused: " + out.path().string() + ": is a folder, not a file",
               "refused: " + Fixture("truncated.png") +
                   ": damaged: its header reads, but its picture data does not decode",
               "cleaned (lossless): " + Fixture("text.png") + " -> " + out.file("text_Clear.png") +
                   " (removed: comment, text)"}));
    EXPECT_EQ(NamesIn(out.path()), (Names{"exif_Clear.jpg", "text_Clear.png"}));
}

TEST(CliClean, JsonLinesWithAndWithoutVerify)
{
    for (const bool bVerify : {false, true}) {
        TempDir out;
        std::vector<std::string> args = {"clean", "--json", "-o", out.path().string()};
        if (bVerify)
            args.push_back("--verify");
        for (const char* name : {"exif.jpg", "plain.png", "notimage.jpg", "xmp.jpg"})
            args.push_back(Fixture(name));
        const CliTest::CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 1) << run.err;
        const Lines lines = run.OutLines();
        ASSERT_EQ(lines.size(), 4u) << run.out;
        const Json::Value verified = bVerify ? Json::Value(true) : Json::Value();

        const Json::Value exif = ParseJson(lines[0]);
        EXPECT_EQ(exif["source"], Fixture("exif.jpg"));
        EXPECT_EQ(exif["result"], "cleaned");
        EXPECT_EQ(exif["copy"], "lossless");
        EXPECT_EQ(exif["output"], out.file("exif_Clear.jpg"));
        EXPECT_EQ(exif["had_metadata"], true);
        ASSERT_GT(ExifRowCount("exif.jpg"), 0u);
        EXPECT_EQ(exif["tags_removed"]["exif"].asUInt64(), ExifRowCount("exif.jpg"));
        EXPECT_EQ(exif["verified"], verified);
        EXPECT_EQ(exif["removed"], ParseJson(R"(["EXIF"])"));
        EXPECT_TRUE(exif["dates_kept"].isNull());
        EXPECT_TRUE(exif["reason"].isNull());

        const Json::Value plain = ParseJson(lines[1]);
        EXPECT_EQ(plain["result"], "no metadata");
        EXPECT_TRUE(plain["copy"].isNull());
        EXPECT_EQ(plain["had_metadata"], false);
        EXPECT_TRUE(plain["output"].isNull());
        EXPECT_TRUE(plain["tags_removed"].isNull());
        EXPECT_TRUE(plain["removed"].isNull());
        EXPECT_TRUE(plain["verified"].isNull());

        const Json::Value refused = ParseJson(lines[2]);
        EXPECT_EQ(refused["result"], "refused");
        EXPECT_EQ(refused["reason"], "not a JPEG or PNG picture, or damaged");
        EXPECT_TRUE(refused["had_metadata"].isNull());
        EXPECT_TRUE(refused["output"].isNull());
        EXPECT_TRUE(refused["removed"].isNull());

        // Metadata outside the EXIF models: marked, cleaned, but no EXIF rows to count.
        const Json::Value xmp = ParseJson(lines[3]);
        EXPECT_EQ(xmp["result"], "cleaned");
        EXPECT_EQ(xmp["had_metadata"], true);
        EXPECT_EQ(xmp["tags_removed"]["exif"], 0);
        EXPECT_EQ(xmp["removed"], ParseJson(R"(["XMP"])"));
        EXPECT_EQ(xmp["verified"], verified);
    }
}

// A name from an old archive in the legacy Korean code page: its bytes are no UTF-8. The JSON
// line must still name the real files, and the text line shows the bytes as they are.
TEST(CliClean, JsonNamesANameThatIsNotUtf8ByThePathItHas)
{
    TempDir dir, out;
    const std::string title = "\xc7\xd1\xb1\xdb"; // "Hangul" in CP949
    const std::string source = dir.file(title + ".jpg");
    std::filesystem::copy_file(Fixture("exif.jpg"), source);
    const std::string copy = out.file(title + "_Clear.jpg");

    const CliTest::CliRun json = RunCli({"clean", "--json", "-o", out.path().string(), source});
    ASSERT_EQ(json.status, 0) << json.err;
    ASSERT_EQ(json.OutLines().size(), 1u);
    const Json::Value line = ParseJson(json.OutLines()[0]);
    EXPECT_EQ(FsEncode(line["source"].asString()), source);
    EXPECT_EQ(FsEncode(line["output"].asString()), copy);
    EXPECT_TRUE(std::filesystem::is_regular_file(FsEncode(line["output"].asString())));

    std::filesystem::remove(copy);
    const CliTest::CliRun text = RunCli({"clean", "-o", out.path().string(), source});
    EXPECT_EQ(text.OutLines(),
              (Lines{"cleaned (lossless): " + source + " -> " + copy + " (removed: EXIF)"}));
}

TEST(CliClean, VerifiedLinesSayVerified)
{
    TempDir out;
    const CliTest::CliRun run =
        RunCli({"clean", "--verify", "-o", out.path().string(), Fixture("iptc.jpg")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.OutLines(), (Lines{"cleaned and verified (lossless): " + Fixture("iptc.jpg") +
                                     " -> " + out.file("iptc_Clear.jpg") + " (removed: IPTC)"}));
}

TEST(CliClean, NoCopyReplacesASourceFile)
{
    // The second run of `clean -o .` over a folder: a.jpg's copy would be a_Clear.jpg, which is
    // itself one of the files given; it takes the next free name instead.
    TempDir dir;
    const std::string a = dir.file("a.jpg");
    const std::string aClear = dir.file("a_Clear.jpg");
    std::filesystem::copy_file(Fixture("exif.jpg"), a);
    std::filesystem::copy_file(Fixture("gps.jpg"), aClear);
    const std::string before = ReadBytes(aClear);
    const CliTest::CliRun run = RunCli({"clean", "-o", dir.path().string(), a, aClear});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.OutLines(), (Lines{"cleaned (lossless): " + a + " -> " +
                                         dir.file("a_Clear(2).jpg") + " (removed: EXIF)",
                                     "cleaned (lossless): " + aClear + " -> " +
                                         dir.file("a_Clear_Clear.jpg") + " (removed: EXIF, GPS)"}));
    EXPECT_TRUE(ReadBytes(aClear) == before);
}

TEST(CliClean, ASecondFileOfTheSameTitleDoesNotReplaceTheFirstOnesCopy)
{
    TempDir a, b, out;
    std::filesystem::copy_file(Fixture("exif.jpg"), a.file("x.jpg"));
    std::filesystem::copy_file(Fixture("text.png"), b.file("x.png"));
    std::filesystem::copy_file(Fixture("gps.jpg"), b.file("x.jpg"));
    const CliTest::CliRun run = RunCli(
        {"clean", "-o", out.path().string(), a.file("x.jpg"), b.file("x.png"), b.file("x.jpg")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.OutLines(), (Lines{"cleaned (lossless): " + a.file("x.jpg") + " -> " +
                                         out.file("x_Clear.jpg") + " (removed: EXIF)",
                                     "cleaned (lossless): " + b.file("x.png") + " -> " +
                                         out.file("x_Clear.png") + " (removed: comment, text)",
                                     "cleaned (lossless): " + b.file("x.jpg") + " -> " +
                                         out.file("x_Clear(2).jpg") + " (removed: EXIF, GPS)"}));
    // Each copy is its own file's: the same as that file cleaned alone.
    for (const auto& [source, copy] : {std::pair{a.file("x.jpg"), "x_Clear.jpg"},
                                       std::pair{b.file("x.jpg"), "x_Clear(2).jpg"}}) {
        TempDir alone;
        ASSERT_EQ(RunCli({"clean", "-o", alone.path().string(), source}).status, 0);
        EXPECT_TRUE(ReadBytes(out.file(copy)) == ReadBytes(alone.file("x_Clear.jpg"))) << copy;
    }
}

// The metadata page's copies (--reencode) are made on every core the program may use: held to
// one core (taskset), a run prints and writes the same, names taken in the files' order (a second
// file of the same title takes the numbered name), a refusal and a file without metadata among
// them.
TEST(CliClean, ReencodedCopiesOnEveryCoreAreThoseOfOneCore)
{
    TempDir sources;
    std::vector<std::string> files;
    const char* const fixtures[] = {"exif.jpg", "gps.jpg", "text.png", "plain.jpg", "xmp.jpg"};
    for (int round = 0; round < 3; ++round) {
        const std::string folder = sources.file("r" + std::to_string(round));
        std::filesystem::create_directory(folder);
        for (const char* fixture : fixtures) {
            files.push_back(folder + "/" + fixture);
            std::filesystem::copy_file(Fixture(fixture), files.back());
        }
    }
    files.insert(files.begin() + 4, sources.file("r0/broken.jpg"));
    OmbrelicTest::WriteBytes(files[4], "not a picture");

    const auto runOn = [&](const std::vector<std::string>& wrapper, const TempDir& out) {
        std::vector<std::string> args = {"clean", "--reencode", "--verify", "-o",
                                         out.path().string()};
        args.insert(args.end(), files.begin(), files.end());
        CliTest::CliSetup setup;
        setup.wrapper = wrapper;
        const CliTest::CliRun run = RunCli(args, setup);
        EXPECT_EQ(run.status, 1) << run.err;
        std::vector<std::string> lines = run.OutLines();
        for (std::string& line : lines) {
            const auto at = line.find(out.path().string());
            if (at != std::string::npos)
                line.replace(at, out.path().string().size(), "OUT");
        }
        return lines;
    };
    TempDir one, every;
    const Lines lines = runOn({"/usr/bin/taskset", "-c", "0"}, one);
    ASSERT_EQ(lines.size(), files.size());
    EXPECT_EQ(lines[0], "cleaned and verified (reencoded): " + files[0] +
                            " -> OUT/exif_Clear.jpg (removed: EXIF)");
    EXPECT_EQ(lines[3], "no metadata: " + files[3]);
    EXPECT_EQ(lines[4].rfind("refused: " + files[4] + ": ", 0), 0u) << lines[4];
    EXPECT_EQ(lines[6], "cleaned and verified (reencoded): " + files[6] +
                            " -> OUT/exif_Clear(2).jpg (removed: EXIF)");
    EXPECT_EQ(runOn({}, every), lines);
    const Names names = NamesIn(one.path());
    EXPECT_EQ(names.size(), 12u);
    EXPECT_EQ(NamesIn(every.path()), names);
    for (const std::string& name : names)
        EXPECT_TRUE(ReadBytes(every.file(name)) == ReadBytes(one.file(name))) << name;
}

// `cd ~/Pictures && ombrelic-cli clean *.jpg -o out`: names without a folder, and relative ones.
TEST(CliClean, BareAndRelativeFileNames)
{
    TempDir dir, out;
    std::filesystem::create_directories(dir.file("sub"));
    std::filesystem::copy_file(Fixture("exif.jpg"), dir.file("a.jpg"));
    std::filesystem::copy_file(Fixture("gps.jpg"), dir.file("sub/b.jpg"));
    CliTest::CliSetup setup;
    setup.workingFolder = dir.file("sub");
    const CliTest::CliRun run =
        RunCli({"clean", "-o", out.path().string(), "b.jpg", "./b.jpg", "../a.jpg"}, setup);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        run.OutLines(),
        (Lines{"cleaned (lossless): b.jpg -> " + out.file("b_Clear.jpg") + " (removed: EXIF, GPS)",
               "cleaned (lossless): ./b.jpg -> " + out.file("b_Clear(2).jpg") +
                   " (removed: EXIF, GPS)",
               "cleaned (lossless): ../a.jpg -> " + out.file("a_Clear.jpg") + " (removed: EXIF)"}));
}

TEST(CliClean, DefaultFolderIsThePagesSaveFolderElseThePicturesFolder)
{
    CliHome home;
    const CliTest::CliRun toPictures = RunCli({"clean", Fixture("exif.jpg")}, home.Setup());
    EXPECT_EQ(toPictures.status, 0) << toPictures.err;
    EXPECT_EQ(NamesIn(home.pictures), Names{"exif_Clear.jpg"});
    // Only read: no settings folder was made.
    EXPECT_FALSE(std::filesystem::exists(home.documents + "/Ombrelic"));

    TempDir saved;
    std::filesystem::create_directories(home.documents + "/Ombrelic");
    OmbrelicTest::WriteBytes(
        home.documents + "/Ombrelic/env.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n\t<savepath>" +
            saved.path().string() + "</savepath>\r\n</root>\r\n");
    // The variant page's document does not count for clean.
    OmbrelicTest::WriteBytes(home.documents + "/Ombrelic/env_adjust.xml",
                             "<root><saveadjustpath>/nonexistent</saveadjustpath></root>");
    const CliTest::CliRun toSaved = RunCli({"clean", Fixture("text.png")}, home.Setup());
    EXPECT_EQ(toSaved.status, 0) << toSaved.err;
    EXPECT_EQ(NamesIn(saved.path()), Names{"text_Clear.png"});

    // A saved folder that is empty or gone is refused before anything is read.
    for (const std::string& folder : {std::string(), saved.file("gone")}) {
        OmbrelicTest::WriteBytes(home.documents + "/Ombrelic/env.xml",
                                 "<root><savepath>" + folder + "</savepath></root>");
        const CliTest::CliRun refused = RunCli({"clean", Fixture("exif.jpg")}, home.Setup());
        EXPECT_EQ(refused.status, 2) << folder;
        EXPECT_NE(refused.err.find("ombrelic-cli: "), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out, "") << folder;
    }

    // A saved folder that is not absolute names none: the copy goes to the Pictures folder, not
    // to a folder relative to wherever the command runs.
    std::filesystem::remove(home.pictures + "/exif_Clear.jpg");
    OmbrelicTest::WriteBytes(home.documents + "/Ombrelic/env.xml",
                             "<root><savepath>relative-out</savepath></root>");
    CliTest::CliSetup inWork = home.Setup();
    inWork.workingFolder = saved.path().string();
    const CliTest::CliRun relative = RunCli({"clean", Fixture("exif.jpg")}, inWork);
    EXPECT_EQ(relative.status, 0) << relative.err;
    EXPECT_EQ(NamesIn(home.pictures), Names{"exif_Clear.jpg"});
    EXPECT_FALSE(std::filesystem::exists(saved.file("relative-out")));
}

namespace
{

// FreeImage_AcquireMemory only lends a pointer into the memory stream, so the bytes are copied
// into the string before the stream is closed. When saving fails, the string stays empty.
std::string EncodedJpeg(FIBITMAP* bitmap, int flags)
{
    FIMEMORY* memory = FreeImage_OpenMemory();
    std::string bytes;
    BYTE* data = nullptr;
    DWORD size = 0;
    if (FreeImage_SaveToMemory(FIF_JPEG, bitmap, memory, flags) &&
        FreeImage_AcquireMemory(memory, &data, &size))
        bytes.assign(reinterpret_cast<const char*>(data), size);
    FreeImage_CloseMemory(memory);
    return bytes;
}

// One pixel for each 8 x 8 block, its mean: what a lossy copy keeps of a picture of blocks.
Ombrelic::FreeImageBitmap BlockMeans(FIBITMAP* bitmap)
{
    return Ombrelic::FreeImageBitmap(
        FreeImage_Rescale(bitmap, static_cast<int>(FreeImage_GetWidth(bitmap) / 8),
                          static_cast<int>(FreeImage_GetHeight(bitmap) / 8), FILTER_BOX));
}

} // namespace

// Every orientation, cleaned losslessly (the default) and with --reencode (the metadata page's
// copy), read back: the copy shows the picture upright and carries no tag, and --verify passes.
TEST(CliClean, CopiesOfEveryOrientationAreUprightBothWays)
{
    TempDir dir;
    const Ombrelic::FreeImageBitmap picture = OmbrelicTest::BlockPicture(48, 32);
    const std::string stored =
        EncodedJpeg(picture.get(), JPEG_QUALITYSUPERB | JPEG_SUBSAMPLING_444);
    OmbrelicTest::WriteBytes(dir.file("stored.jpg"), stored);
    const Ombrelic::FreeImageBitmap storedPixels = Ombrelic::LoadImageFile(dir.file("stored.jpg"));
    ASSERT_TRUE(storedPixels);
    std::vector<std::string> sources;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        sources.push_back(dir.file("o" + std::to_string(orientation) + ".jpg"));
        OmbrelicTest::WriteBytes(sources.back(),
                                 OmbrelicTest::JpegWithOrientation(stored, orientation));
    }
    for (const bool bReencode : {false, true}) {
        SCOPED_TRACE(bReencode);
        TempDir out;
        std::vector<std::string> args = {"clean", "--verify", "-o", out.path().string()};
        if (bReencode)
            args.push_back("--reencode");
        args.insert(args.end(), sources.begin(), sources.end());
        const CliTest::CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(orientation);
            const std::string name = "o" + std::to_string(orientation) + "_Clear.jpg";
            EXPECT_EQ(run.OutLines().at(static_cast<std::size_t>(orientation - 1)),
                      std::string("cleaned and verified (") +
                          (bReencode ? "reencoded" : "lossless") +
                          "): " + sources[static_cast<std::size_t>(orientation - 1)] + " -> " +
                          out.file(name) + " (removed: EXIF)");
            const Ombrelic::FreeImageBitmap copy = Ombrelic::LoadImageFile(out.file(name));
            ASSERT_TRUE(copy);
            EXPECT_EQ(OmbrelicTest::TagCountInAllModels(copy.get()), 0u);
            // The lossless turns round a little differently than the decoder's turn of the
            // pixels; the decoded copies, at the library's default quality, keep the blocks'
            // means.
            if (bReencode)
                EXPECT_TRUE(OmbrelicTest::ShowsUpright(BlockMeans(storedPixels.get()).get(),
                                                       BlockMeans(copy.get()).get(), orientation,
                                                       12));
            else
                EXPECT_TRUE(
                    OmbrelicTest::ShowsUpright(storedPixels.get(), copy.get(), orientation, 8));
        }
    }
}

// A size that no lossless turn fits: the copy is re-encoded, and the line and JSON say so.
TEST(CliClean, ASizeNoLosslessTurnFitsSaysReencoded)
{
    TempDir dir, out;
    const Ombrelic::FreeImageBitmap picture = OmbrelicTest::BlockPicture(41, 25);
    OmbrelicTest::WriteBytes(
        dir.file("odd.jpg"),
        OmbrelicTest::JpegWithOrientation(EncodedJpeg(picture.get(), JPEG_SUBSAMPLING_420), 6));
    const CliTest::CliRun run =
        RunCli({"clean", "--json", "--verify", "-o", out.path().string(), dir.file("odd.jpg")});
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.OutLines().size(), 1u);
    const Json::Value line = ParseJson(run.OutLines()[0]);
    EXPECT_EQ(line["result"], "cleaned");
    EXPECT_EQ(line["copy"], "reencoded");
    EXPECT_EQ(line["verified"], true);
    // Named by the helper, whose walk made the copy.
    EXPECT_EQ(line["removed"], ParseJson(R"(["EXIF"])"));
    const Ombrelic::FreeImageBitmap copy = Ombrelic::LoadImageFile(out.file("odd_Clear.jpg"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(FreeImage_GetWidth(copy.get()), 25u);
    EXPECT_EQ(FreeImage_GetHeight(copy.get()), 41u);
}

// The common phone photo no lossless turn fits (4000 x 3000 4:2:0, Orientation 6): its copy is
// re-encoded with its own tables, within 40 dB of the source as shown and at most 1.15 times
// its size.
TEST(CliClean, ATurnedPhonePhotoKeepsItsQualityAndSize)
{
    TempDir dir, out;
    const Ombrelic::FreeImageBitmap photo = OmbrelicTest::PhotoPicture(4000, 3000);
    ASSERT_TRUE(photo);
    const std::string source = dir.file("phone.jpg");
    OmbrelicTest::WriteBytes(source, OmbrelicTest::JpegWithOrientation(
                                         EncodedJpeg(photo.get(), 90 | JPEG_SUBSAMPLING_420), 6));
    const CliTest::CliRun run =
        RunCli({"clean", "--json", "--verify", "-o", out.path().string(), source});
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.OutLines().size(), 1u);
    const Json::Value line = ParseJson(run.OutLines()[0]);
    EXPECT_EQ(line["copy"], "reencoded");
    const std::string copy = out.file("phone_Clear.jpg");
    // The source as the program shows it: decoded and turned upright.
    Ombrelic::InProcessDecoder decoder;
    const std::optional<Ombrelic::DecodedImage> shown = decoder.DecodeFile(source);
    const Ombrelic::FreeImageBitmap copied = Ombrelic::LoadImageFile(copy);
    ASSERT_TRUE(shown && copied);
    EXPECT_GE(Ombrelic::BitmapPsnr(shown->bitmap.get(), copied.get()), 40.0);
    EXPECT_LE(static_cast<double>(std::filesystem::file_size(copy)),
              1.15 * static_cast<double>(std::filesystem::file_size(source)));
}

// The address and thread sanitizers reserve terabytes of address space.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OMBRELIC_TEST_RESERVING_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OMBRELIC_TEST_RESERVING_SANITIZER 1
#endif
#endif

// Four sources of 1000 MB each (a photo padded with zeros after its end, as sparse files) are
// cleaned each with its line, without the program ever holding a source in memory: run with a
// limit on its address space below one source's size, or, under a sanitizer that reserves
// terabytes of address space, with its peak resident memory measured.
TEST(CliClean, SourcesLargerThanTheProgramsMemoryAreCopiedEachWithItsLine)
{
    constexpr std::uintmax_t kSourceSize = 1000ull << 20;
    TempDir dir;
    TempDir out;
    const std::string photo = ReadBytes(Fixture("exif.jpg"));
    std::vector<std::string> sources;
    for (int i = 0; i < 4; ++i) {
        sources.push_back(dir.file("photo" + std::to_string(i) + ".jpg"));
        OmbrelicTest::WriteBytes(sources.back(), photo);
        std::filesystem::resize_file(sources.back(), kSourceSize);
    }
    std::vector<std::string> args = {"clean", "-o", out.path().string()};
    args.insert(args.end(), sources.begin(), sources.end());
    CliTest::CliSetup setup;
#ifndef OMBRELIC_TEST_RESERVING_SANITIZER
    // Soft and hard limit: the decoder helper cannot raise it either.
    setup.program = "/usr/bin/prlimit";
    if (!std::filesystem::exists(setup.program))
        GTEST_SKIP() << "needs prlimit (util-linux)";
    args.insert(args.begin(), {"--as=" + std::to_string(768ull << 20), "--", OMBRELIC_CLI});
#endif
    const CliTest::CliRun run = RunCli(args, setup);
    EXPECT_EQ(run.status, 0) << run.err;
    Lines expected;
    for (int i = 0; i < 4; ++i)
        expected.push_back("cleaned (lossless): " + sources[static_cast<std::size_t>(i)] + " -> " +
                           out.file("photo" + std::to_string(i) + "_Clear.jpg") +
                           " (removed: EXIF)");
    EXPECT_EQ(run.OutLines(), expected) << run.err;
    const std::optional<Ombrelic::StrippedFile> stripped = Ombrelic::StripJpegMetadata(photo);
    ASSERT_TRUE(stripped);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ReadBytes(out.file("photo" + std::to_string(i) + "_Clear.jpg")) ==
                    stripped->bytes)
            << i;
#ifdef OMBRELIC_TEST_RESERVING_SANITIZER
    EXPECT_LT(run.maxRssKiB, 400 << 10);
#endif
}

namespace
{

std::string Segment(unsigned char marker, const std::string& payload)
{
    const std::size_t length = payload.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           payload;
}

// A PNG chunk with its length and CRC, so that the decoder's library takes it too.
std::string Chunk(const std::string& type, const std::string& data)
{
    std::string chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<char>((data.size() >> shift) & 0xFF));
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : type + data) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    std::string trailer;
    for (int shift = 24; shift >= 0; shift -= 8)
        trailer.push_back(static_cast<char>((crc >> shift) & 0xFF));
    return chunk + type + data + trailer;
}

// An EXIF block (little-endian) whose first directory points at GPS tags.
const std::string kExifWithGps =
    std::string("II*\0\x08\0\0\0\x01\0\x25\x88\x04\0\x01\0\0\0\x1A\0\0\0\0\0\0\0", 26);

// The times of a source, set by the test, and those of its copy.
struct Times {
    struct timespec access;
    struct timespec modification;
};

Times TimesOf(const std::string& path)
{
    struct stat info {
    };
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return {info.st_atim, info.st_mtim};
}

bool Same(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

// What each copy left out, as `removed` in JSON and at the end of the line, the same whichever
// way the copy is made: by the program's own walk (the default), by the helper (--verify, and any
// turn), or decoded and encoded again (--reencode, named by the program's walk of the source).
TEST(CliClean, EachCopyNamesTheKindsItLeftOut)
{
    TempDir dir;
    const std::string plainJpeg = ReadBytes(Fixture("plain.jpg"));
    const std::string plainPng = ReadBytes(Fixture("plain.png"));
    const std::size_t afterHeader = 8 + 12 + 13;
    const struct {
        std::string name;
        std::string bytes;
        Lines removed;
    } table[] = {
        {"exif.jpg", ReadBytes(Fixture("exif.jpg")), {"EXIF"}},
        {"gps.jpg", ReadBytes(Fixture("gps.jpg")), {"EXIF", "GPS"}},
        {"xmp.jpg", ReadBytes(Fixture("xmp.jpg")), {"XMP"}},
        {"iptc.jpg", ReadBytes(Fixture("iptc.jpg")), {"IPTC"}},
        {"comment.jpg", ReadBytes(Fixture("comment.jpg")), {"comment"}},
        {"text.png", ReadBytes(Fixture("text.png")), {"comment", "text"}},
        {"maker.jpg",
         plainJpeg.substr(0, 2) + Segment(0xEB, "JP maker data") +
             Segment(0xE2, std::string("MPF\0MM\0*", 8)) + Segment(0xFE, "note") +
             plainJpeg.substr(2),
         {"MPF", "comment", "maker APP11"}},
        {"turned.jpg",
         OmbrelicTest::JpegWithOrientation(
             plainJpeg.substr(0, 2) + Segment(0xFE, "note") + plainJpeg.substr(2), 6),
         {"EXIF", "comment"}},
        {"phone.png",
         plainPng.substr(0, afterHeader) + Chunk("eXIf", kExifWithGps) +
             Chunk("iTXt", std::string("XML:com.adobe.xmp\0\0\0\0\0<x/>", 26)) +
             Chunk("tIME", std::string("\x07\xEA\1\2\3\4\5", 7)) + plainPng.substr(afterHeader),
         {"EXIF", "GPS", "XMP", "time"}},
    };
    std::vector<std::string> sources;
    for (const auto& row : table) {
        sources.push_back(dir.file(row.name));
        OmbrelicTest::WriteBytes(sources.back(), row.bytes);
    }
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--verify"}, {"--reencode"}}) {
        SCOPED_TRACE(options.empty() ? "lossless" : options[0]);
        for (const bool bJson : {true, false}) {
            TempDir out;
            std::vector<std::string> args = {"clean", "-o", out.path().string()};
            args.insert(args.end(), options.begin(), options.end());
            if (bJson)
                args.push_back("--json");
            args.insert(args.end(), sources.begin(), sources.end());
            const CliTest::CliRun run = RunCli(args);
            EXPECT_EQ(run.status, 0) << run.err;
            const Lines lines = run.OutLines();
            ASSERT_EQ(lines.size(), std::size(table)) << run.out;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                SCOPED_TRACE(table[i].name);
                std::string list;
                for (const std::string& kind : table[i].removed)
                    list += (list.empty() ? "" : ", ") + kind;
                if (!bJson) {
                    EXPECT_TRUE(lines[i].ends_with(" (removed: " + list + ")")) << lines[i];
                    continue;
                }
                const Json::Value line = ParseJson(lines[i]);
                EXPECT_EQ(line["result"], "cleaned");
                Json::Value expected(Json::arrayValue);
                for (const std::string& kind : table[i].removed)
                    expected.append(kind);
                EXPECT_EQ(line["removed"], expected);
            }
        }
    }
}

namespace
{

// Gives each source times no fresh file has: long past, with odd nanoseconds, each file its own.
std::vector<Times> SetPastTimes(const std::vector<std::string>& sources)
{
    std::vector<Times> set;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const long n = static_cast<long>(i);
        const struct timespec times[2] = {{1'100'000'000 + n, 111'111'111 + n},
                                          {1'000'000'000 + n, 987'654'321 - n}};
        EXPECT_EQ(utimensat(AT_FDCWD, sources[i].c_str(), times, 0), 0);
        set.push_back(TimesOf(sources[i]));
    }
    return set;
}

} // namespace

// --keep-dates gives every copy its source's access and modification times to the nanosecond,
// as they were before the run read the source (reading moves a long-past access time), however
// the copy is made; without it a copy has the time it was written.
TEST(CliClean, KeepDatesGivesEachCopyItsSourcesTimes)
{
    TempDir dir;
    const std::vector<std::string> sources = {dir.file("exif.jpg"), dir.file("text.png"),
                                              dir.file("turned.jpg")};
    std::filesystem::copy_file(Fixture("exif.jpg"), sources[0]);
    std::filesystem::copy_file(Fixture("text.png"), sources[1]);
    OmbrelicTest::WriteBytes(sources[2],
                             OmbrelicTest::JpegWithOrientation(ReadBytes(Fixture("plain.jpg")), 6));
    const std::vector<std::string> copies = {"exif_Clear.jpg", "text_Clear.png",
                                             "turned_Clear.jpg"};
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--verify"}, {"--reencode"}}) {
        for (const bool bKeep : {true, false}) {
            SCOPED_TRACE((options.empty() ? std::string("lossless") : options[0]) +
                         (bKeep ? " --keep-dates" : ""));
            const std::vector<Times> before = SetPastTimes(sources);
            TempDir out;
            std::vector<std::string> args = {"clean", "--json", "-o", out.path().string()};
            args.insert(args.end(), options.begin(), options.end());
            if (bKeep)
                args.push_back("--keep-dates");
            args.insert(args.end(), sources.begin(), sources.end());
            const CliTest::CliRun run = RunCli(args);
            EXPECT_EQ(run.status, 0) << run.err;
            const Lines lines = run.OutLines();
            ASSERT_EQ(lines.size(), sources.size()) << run.out;
            for (std::size_t i = 0; i < sources.size(); ++i) {
                SCOPED_TRACE(copies[i]);
                const Json::Value line = ParseJson(lines[i]);
                EXPECT_EQ(line["result"], "cleaned");
                EXPECT_EQ(line["dates_kept"], bKeep ? Json::Value(true) : Json::Value());
                const Times copy = TimesOf(out.file(copies[i]));
                EXPECT_EQ(Same(copy.modification, before[i].modification), bKeep);
                EXPECT_EQ(Same(copy.access, before[i].access), bKeep);
                // The sources' own times stay as they were.
                EXPECT_TRUE(Same(TimesOf(sources[i]).modification, before[i].modification));
            }
        }
    }
}
