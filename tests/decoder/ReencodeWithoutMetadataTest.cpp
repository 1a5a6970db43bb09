#include <sys/socket.h>

#include <chrono>
#include <cstdint>

#include <gtest/gtest.h>

#include "CameraPicture.h"
#include "DecoderTestSupport.h"
#include "OrientedPicture.h"
#include "TestDecoder.h"
#include "decoder/DecoderMessages.h"
#include "decoder/DecoderProtocol.h"
#include "decoder/SharedAnswerFile.h"
#include "decoder/helper/CopyAnswer.h"
#include "imageio/SaveCleanImage.h"
#include "imageio/StripMetadata.h"
#include "model/LoadImageFile.h"
#include "platform/UniqueFd.h"

using Ombrelic::FileCopy;
using Ombrelic::FreeImageBitmap;

namespace
{

// An 8-bit palette PNG with a text chunk.
std::string PalettePngWithText()
{
    const FreeImageBitmap picture(FreeImage_Allocate(9, 6, 8));
    RGBQUAD* palette = FreeImage_GetPalette(picture.get());
    for (unsigned i = 0; i < 256; ++i)
        palette[i] =
            RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
    for (unsigned y = 0; y < 6; ++y) {
        BYTE* line = FreeImage_GetScanLine(picture.get(), static_cast<int>(y));
        for (unsigned x = 0; x < 9; ++x)
            line[x] = static_cast<BYTE>(x * 23 + y * 5);
    }
    FreeImage_SetMetadataKeyValue(FIMD_COMMENTS, picture.get(), "Title", "Ombrelic");
    return DecoderTest::Encode(picture.get(), FIF_PNG);
}

// What the program made of the file before the decoder encoded copies: the picture the helper
// answers, stripped and encoded here (no bytes where the format cannot take it), with the
// picture's mark, rows and size.
FileCopy CopyMadeFromThePixels(Ombrelic::SandboxDecoder& decoder, const std::string& path,
                               FREE_IMAGE_FORMAT format)
{
    FileCopy made;
    std::optional<Ombrelic::DecodedImage> image = decoder.DecodeFile(path);
    EXPECT_TRUE(image);
    if (!image)
        return made;
    made.bMetaTag = image->bMetaTag;
    made.exifRows = image->exifRows;
    made.width = FreeImage_GetWidth(image->bitmap.get());
    made.height = FreeImage_GetHeight(image->bitmap.get());
    if (made.bMetaTag == 0)
        return made;
    made.bytes = Ombrelic::EncodeCleanImageBytes(
                     Ombrelic::StripMetadataInPlace(std::move(image->bitmap)), format)
                     .value_or("");
    return made;
}

// A marked 12000 x 11200 grey PNG: 12000 bytes a line, 11200 lines, just past the helper's bound.
void WriteLargeMarkedPng(const std::string& path)
{
    constexpr unsigned kWidth = 12000, kHeight = 11200;
    static_assert(std::uint64_t{kWidth} * kHeight >
                  Ombrelic::DecoderProtocol::kLargestPictureEncodedInHelper);
    const FreeImageBitmap large(FreeImage_Allocate(kWidth, kHeight, 8));
    RGBQUAD* palette = FreeImage_GetPalette(large.get());
    for (unsigned i = 0; i < 256; ++i)
        palette[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    for (unsigned y = 0; y < kHeight; ++y) {
        BYTE* line = FreeImage_GetScanLine(large.get(), static_cast<int>(y));
        for (unsigned x = 0; x < kWidth; ++x)
            line[x] = static_cast<BYTE>((x / 64 + y / 64) * 9);
    }
    FreeImage_SetMetadataKeyValue(FIMD_COMMENTS, large.get(), "Title", "Ombrelic");
    OmbrelicTest::WriteBytes(path, DecoderTest::Encode(large.get(), FIF_PNG, PNG_Z_BEST_SPEED));
}

} // namespace

// The helper's decoded copy (and the in-process decoder's) is byte for byte the one the program
// made from the helper's pixels, with the same mark, rows and upright size; a picture without
// metadata gets none, and one whose format cannot take it none either.
TEST(ReencodeWithoutMetadata, GivesTheCopyThePixelsGave)
{
    OmbrelicTest::TempDir dir;
    Ombrelic::SandboxDecoder sandbox(OmbrelicTest::HelperOptions());
    Ombrelic::InProcessDecoder inProcess;
    const std::string camera = OmbrelicTest::CameraJpeg(160, 120, 1);
    const struct {
        const char* name;
        std::string bytes;
        FREE_IMAGE_FORMAT format;
        bool bCopy; // a copy is expected (else the picture has no metadata or is unencodable)
    } cases[] = {
        {"camera.jpg", camera, FIF_JPEG, true},
        {"turned.jpg", OmbrelicTest::CameraJpeg(160, 120, 6), FIF_JPEG, true},
        {"camera-as-png.jpg", camera, FIF_PNG, true},
        // An encoder that seeks in what it wrote.
        {"camera-as-tiff.jpg", camera, FIF_TIFF, true},
        {"editor.png", OmbrelicTest::EditorPng(64, 48), FIF_PNG, true},
        {"palette.png", PalettePngWithText(), FIF_PNG, true},
        {"deep.png", DecoderTest::DeepPngWithText(), FIF_PNG, true},
        {"deep-as-jpeg.png", DecoderTest::DeepPngWithText(), FIF_JPEG, false},
        {"no-format.jpg", camera, FIF_UNKNOWN, false},
        {"read-only-format.jpg", camera, FIF_PICT, false},
        {"plain.jpg", DecoderTest::Encode(OmbrelicTest::BlockPicture(16, 8).get(), FIF_JPEG),
         FIF_JPEG, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        OmbrelicTest::WriteBytes(path, c.bytes);
        const FileCopy expected = CopyMadeFromThePixels(sandbox, path, c.format);
        EXPECT_EQ(!expected.bytes.empty(), c.bCopy);
        Ombrelic::ImageDecoder* const decoders[] = {&sandbox, &inProcess};
        for (Ombrelic::ImageDecoder* decoder : decoders) {
            const std::optional<FileCopy> copy = decoder->ReencodeWithoutMetadata(path, c.format);
            ASSERT_TRUE(copy);
            EXPECT_EQ(copy->bMetaTag, expected.bMetaTag);
            EXPECT_EQ(copy->exifRows, expected.exifRows);
            EXPECT_EQ(copy->width, expected.width);
            EXPECT_EQ(copy->height, expected.height);
            EXPECT_FALSE(copy->bLossless);
            EXPECT_TRUE(copy->bytes == expected.bytes)
                << copy->bytes.size() << " bytes, expected " << expected.bytes.size();
        }
    }
}

// A file the decoder refuses gets no copy from either decoder, and the helper that refused it
// still serves the next file.
TEST(ReencodeWithoutMetadata, ARefusedFileGivesNothing)
{
    OmbrelicTest::TempDir dir;
    Ombrelic::SandboxDecoder sandbox(OmbrelicTest::HelperOptions());
    Ombrelic::InProcessDecoder inProcess;
    const std::string camera = OmbrelicTest::CameraJpeg(64, 48, 1);
    const std::string good = dir.file("good.jpg");
    OmbrelicTest::WriteBytes(good, camera);
    for (const std::string& bytes :
         {std::string("not a picture"), camera.substr(0, camera.size() / 2)}) {
        const std::string path = dir.file("bad.jpg");
        OmbrelicTest::WriteBytes(path, bytes);
        EXPECT_FALSE(sandbox.ReencodeWithoutMetadata(path, FIF_JPEG));
        EXPECT_FALSE(inProcess.ReencodeWithoutMetadata(path, FIF_JPEG));
        const std::optional<FileCopy> next = sandbox.ReencodeWithoutMetadata(good, FIF_JPEG);
        ASSERT_TRUE(next);
        EXPECT_FALSE(next->bytes.empty());
    }
    EXPECT_FALSE(sandbox.ReencodeWithoutMetadata(dir.file("missing.jpg"), FIF_JPEG));
}

// A picture past the helper's bound for encoding comes back as pixels and is encoded by the
// program: the same copy, with the mark, rows and size.
TEST(ReencodeWithoutMetadata, ALargePictureGivesTheSameCopy)
{
    OmbrelicTest::TempDir dir;
    constexpr unsigned kWidth = 12000, kHeight = 11200;
    WriteLargeMarkedPng(dir.file("large.png"));
    Ombrelic::SandboxDecoder sandbox(OmbrelicTest::HelperOptions());
    const FileCopy expected = CopyMadeFromThePixels(sandbox, dir.file("large.png"), FIF_PNG);
    ASSERT_FALSE(expected.bytes.empty());
    const std::optional<FileCopy> copy =
        sandbox.ReencodeWithoutMetadata(dir.file("large.png"), FIF_PNG);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->bMetaTag, 1);
    EXPECT_EQ(copy->width, kWidth);
    EXPECT_EQ(copy->height, kHeight);
    EXPECT_FALSE(copy->bLossless);
    EXPECT_TRUE(copy->bytes == expected.bytes);
}

namespace
{

// The helper's own answer to a request for a decoded copy of `path`, taken in this process.
Ombrelic::DecoderProtocol::Answer HelperAnswerFor(const std::string& path, FREE_IMAGE_FORMAT format)
{
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
    const Ombrelic::UniqueFd helperEnd(ends[0]), programEnd(ends[1]);
    Ombrelic::SharedAnswerFile file;
    const Ombrelic::UniqueFd input(Ombrelic::OpenPictureFile(path));
    EXPECT_TRUE(OmbrelicHelper::AnswerReencodeRequest(helperEnd.get(), input.get(),
                                                      static_cast<std::uint32_t>(format), file));
    Ombrelic::DecoderProtocol::Answer answer;
    Ombrelic::UniqueFd data;
    EXPECT_EQ(Ombrelic::ReceivePacket(programEnd.get(), &answer, sizeof answer, data,
                                      std::chrono::milliseconds(10000)),
              Ombrelic::ReceiveResult::Received);
    return answer;
}

} // namespace

// The helper encodes a picture within its bound itself and answers only the copy; past the bound
// it answers the pixels, for the program to encode.
TEST(ReencodeWithoutMetadata, TheHelperAnswersPixelsOnlyPastItsBound)
{
    namespace Protocol = Ombrelic::DecoderProtocol;
    OmbrelicTest::TempDir dir;
    OmbrelicTest::WriteBytes(dir.file("small.jpg"), OmbrelicTest::CameraJpeg(160, 120, 1));
    const Protocol::Answer small = HelperAnswerFor(dir.file("small.jpg"), FIF_JPEG);
    EXPECT_EQ(small.status, Protocol::Status::Copied);
    EXPECT_EQ(small.copyKind, Protocol::CopyKind::Reencoded);
    EXPECT_GT(small.copySize, 0u);
    WriteLargeMarkedPng(dir.file("large.png"));
    const Protocol::Answer large = HelperAnswerFor(dir.file("large.png"), FIF_PNG);
    EXPECT_EQ(large.status, Protocol::Status::Decoded);
    EXPECT_EQ(large.bMetaTag, 1u);
    EXPECT_EQ(large.width, 12000u);
}
