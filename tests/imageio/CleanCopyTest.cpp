#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BitmapCompare.h"
#include "OrientedPicture.h"
#include "TestDecoder.h"
#include "TestFiles.h"
#include "imageio/CleanCopy.h"
#include "imageio/MakeClearFileName.h"
#include "imageio/StrippedFile.h"
#include "model/LoadImageFile.h"

using Ombrelic::CleanCopyOutcome;
using OmbrelicTest::Fixture;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using OmbrelicTest::WriteBytes;
using Status = Ombrelic::CleanCopyOutcome::Status;

namespace
{

// What a copy's file is, read back.
enum class Copy {
    None,        // nothing written
    SourceBytes, // the source's bytes without their metadata segments or chunks
    DecodedPng,  // a PNG of the source's decoded pixels
    DecodedJpeg, // a JPEG encoded again from the decoded picture
};

struct CleanCase {
    const char* name;
    const char* sourceName; // the listed file, in a folder of its own
    std::function<std::string()> sourceBytes;
    bool bHelper; // decoded by the helper; else by a decoder that makes no lossless copies
    bool bGone;   // the file went away after it was listed
    Status status;
    Copy copy;
};

std::function<std::string()> FixtureBytes(const char* fixture)
{
    return [fixture] { return ReadBytes(Fixture(fixture)); };
}

std::string TurnedJpeg()
{
    return OmbrelicTest::JpegWithOrientation(ReadBytes(Fixture("plain.jpg")), 6);
}

const CleanCase kCases[] = {
    {"JpegNamedForItsFormat", "photo.jpg", FixtureBytes("exif.jpg"), true, false, Status::Written,
     Copy::SourceBytes},
    {"PngNamedForItsFormat", "edited.png", FixtureBytes("text.png"), true, false, Status::Written,
     Copy::SourceBytes},
    {"UppercaseExtension", "IMG_0001.JPG", FixtureBytes("gps.jpg"), true, false, Status::Written,
     Copy::SourceBytes},
    // The name gives the format: a JPEG named .png is written as a PNG of its pixels.
    {"JpegNamedPng", "photo.png", FixtureBytes("exif.jpg"), true, false, Status::Written,
     Copy::DecodedPng},
    {"NoExtension", "noext", FixtureBytes("exif.jpg"), true, false, Status::NotSaved, Copy::None},
    // No lossless copy to be had: the decoded picture, stripped and encoded again.
    {"NoLosslessCopy", "turned.jpg", TurnedJpeg, false, false, Status::Written, Copy::DecodedJpeg},
    {"FileGone", "gone.jpg", FixtureBytes("exif.jpg"), true, true, Status::NoPicture, Copy::None},
};

class CleanCopy : public ::testing::TestWithParam<CleanCase>
{
};

TEST_P(CleanCopy, WritesTheCopyTheNameAndTheFileAllow)
{
    const CleanCase& c = GetParam();
    TempDir sources;
    TempDir out;
    const std::string source = sources.file(c.sourceName);
    const std::string sourceBytes = c.sourceBytes();
    WriteBytes(source, sourceBytes);
    const Ombrelic::FreeImageBitmap sourcePixels = Ombrelic::LoadImageFile(source);
    ASSERT_TRUE(sourcePixels);
    if (c.bGone)
        std::filesystem::remove(source);
    static Ombrelic::SandboxDecoder helper(OmbrelicTest::HelperOptions());
    Ombrelic::ImageDecoder& decoder =
        c.bHelper ? static_cast<Ombrelic::ImageDecoder&>(helper) : OmbrelicTest::TestDecoder();
    const std::string name = Ombrelic::MakeClearFileName(out.path().string(), source);
    Ombrelic::ChosenName chosen;
    chosen.path = name;
    Ombrelic::ReadBuffer buffer;

    const CleanCopyOutcome outcome =
        Ombrelic::WriteCleanCopy(source, chosen, nullptr, decoder, buffer, [&] {
            std::optional<Ombrelic::DecodedImage> image = decoder.DecodeFile(source);
            return image
                       ? std::make_shared<const Ombrelic::FreeImageBitmap>(std::move(image->bitmap))
                       : Ombrelic::SharedPicture();
        });

    EXPECT_EQ(outcome.status, c.status);
    if (c.copy == Copy::None) {
        EXPECT_TRUE(NamesIn(out.path()).empty());
        return;
    }
    EXPECT_EQ(outcome.placed.path, name);
    EXPECT_EQ(NamesIn(out.path()).size(), 1u);
    EXPECT_EQ(outcome.bDecoded, c.copy != Copy::SourceBytes);
    const std::string copy = ReadBytes(name);
    const Ombrelic::FreeImageBitmap copyPixels = Ombrelic::LoadImageFile(name);
    ASSERT_TRUE(copyPixels);
    EXPECT_EQ(OmbrelicTest::TagCountInAllModels(copyPixels.get()), 0u);
    switch (c.copy) {
    case Copy::SourceBytes: {
        const bool bPng = sourceBytes.starts_with("\x89PNG");
        const std::optional<Ombrelic::StrippedFile> stripped =
            bPng ? Ombrelic::StripPngMetadata(sourceBytes)
                 : Ombrelic::StripJpegMetadata(sourceBytes);
        ASSERT_TRUE(stripped);
        EXPECT_GT(stripped->nDropped, 0u);
        EXPECT_TRUE(copy == stripped->bytes);
        EXPECT_TRUE(OmbrelicTest::SamePixels(copyPixels.get(), sourcePixels.get()));
        break;
    }
    case Copy::DecodedPng:
        EXPECT_TRUE(copy.starts_with("\x89PNG"));
        EXPECT_TRUE(OmbrelicTest::SamePixels(copyPixels.get(), sourcePixels.get()));
        break;
    case Copy::DecodedJpeg:
        EXPECT_TRUE(copy.starts_with("\xFF\xD8"));
        EXPECT_EQ(Ombrelic::StripJpegPieces(copy)->nDropped, 0u);
        break;
    case Copy::None:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Listed, CleanCopy, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The decoder's copy of a file it turns: the upright picture, in a temporary file that takes the
// copy's bytes, which are not held again.
TEST(DecoderCopy, WritesTheDecodersCopyToATemporaryFile)
{
    TempDir dir;
    const std::string source = dir.file("turned.jpg");
    WriteBytes(source, TurnedJpeg());
    Ombrelic::SandboxDecoder helper(OmbrelicTest::HelperOptions());
    const std::optional<Ombrelic::FileCopy> expected = helper.CopyWithoutMetadata(source);
    ASSERT_TRUE(expected);
    TempDir out;

    Ombrelic::PreparedCopy prepared = Ombrelic::DecoderCopy(source, out.path().string(), helper);

    ASSERT_TRUE(prepared.copy && prepared.file);
    EXPECT_TRUE(prepared.copy->bTurned);
    EXPECT_TRUE(prepared.copy->bytes.empty());
    EXPECT_EQ(prepared.format, Ombrelic::PreparedCopy::Format::Jpeg);
    ASSERT_TRUE(prepared.file->Commit(out.file("copy.jpg")));
    EXPECT_TRUE(ReadBytes(out.file("copy.jpg")) == expected->bytes);
}

} // namespace
