#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "decoder/DecoderProtocol.h"
#include "decoder/RebuildBitmap.h"
#include "platform/UniqueFd.h"

namespace Protocol = Ombrelic::DecoderProtocol;
using Ombrelic::RebuildDecodedImage;
using Ombrelic::UniqueFd;

namespace
{

UniqueFd MemoryFile(const std::string& bytes, bool sealed = true)
{
    UniqueFd file(memfd_create("test", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    EXPECT_EQ(write(file.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    if (sealed) {
        EXPECT_EQ(fcntl(file.get(), F_ADD_SEALS, F_SEAL_SHRINK), 0);
    }
    return file;
}

// A 3 x 2 palette picture with a transparency table, a background colour and one tag row, as a
// helper would send it.
struct PaletteAnswer {
    Protocol::Answer answer;
    std::string data;

    PaletteAnswer()
    {
        answer.status = Protocol::Status::Decoded;
        answer.imageType = FIT_BITMAP;
        answer.width = 3;
        answer.height = 2;
        answer.bpp = 8;
        answer.pitch = 4;
        answer.paletteCount = 256;
        answer.transparencyCount = 2;
        answer.transparent = 1;
        answer.hasBackground = 1;
        answer.background = 0x00112233;
        answer.dotsPerMeterX = 2835;
        answer.dotsPerMeterY = 3780;
        answer.bMetaTag = 1;
        const std::string rows = Protocol::EncodeRows({{"Make", "Ombrelic"}});
        answer.rowCount = 1;
        answer.rowsSize = static_cast<std::uint32_t>(rows.size());
        data = std::string("\x01\x02\x03\x00\x04\x05\x06\x00", 8);
        for (int i = 0; i < 256; ++i)
            data += std::string{char(i), char(i), char(i), 0};
        data += std::string("\x00\x80", 2) + rows;
    }
};

} // namespace

TEST(RebuildBitmap, BuildsTheBitmapTheAnswerDescribes)
{
    const PaletteAnswer sent;
    const UniqueFd data = MemoryFile(sent.data);
    const std::optional<Ombrelic::DecodedImage> image =
        RebuildDecodedImage(sent.answer, data.get());
    ASSERT_TRUE(image);
    FIBITMAP* bitmap = image->bitmap.get();
    EXPECT_EQ(FreeImage_GetWidth(bitmap), 3u);
    EXPECT_EQ(FreeImage_GetHeight(bitmap), 2u);
    EXPECT_EQ(FreeImage_GetScanLine(bitmap, 1)[2], 6);
    EXPECT_EQ(FreeImage_GetPalette(bitmap)[200].rgbRed, 200);
    EXPECT_EQ(FreeImage_GetTransparencyCount(bitmap), 2u);
    EXPECT_EQ(FreeImage_GetTransparencyTable(bitmap)[1], 0x80);
    RGBQUAD background{};
    ASSERT_TRUE(FreeImage_GetBackgroundColor(bitmap, &background));
    EXPECT_EQ(background.rgbBlue, 0x33);
    EXPECT_EQ(FreeImage_GetDotsPerMeterY(bitmap), 3780u);
    EXPECT_EQ(image->bMetaTag, 1);
    EXPECT_EQ(image->exifRows, (std::vector<Ombrelic::MetaTagRow>{{"Make", "Ombrelic"}}));
}

TEST(RebuildBitmap, AnswersThatDoNotFitTheirDataAreRefused)
{
    const struct {
        const char* what;
        void (*spoil)(PaletteAnswer&);
    } cases[] = {
        {"pitch", [](PaletteAnswer& a) { a.answer.pitch = 8; }},
        {"palette count", [](PaletteAnswer& a) { a.answer.paletteCount = 16; }},
        {"taller than the data", [](PaletteAnswer& a) { a.answer.height = 200; }},
        {"data cut short", [](PaletteAnswer& a) { a.data.resize(a.data.size() - 1); }},
        {"rows cut", [](PaletteAnswer& a) { a.answer.rowsSize -= 1; }},
        {"one row too many", [](PaletteAnswer& a) { a.answer.rowCount = 2; }},
        {"icc past the end", [](PaletteAnswer& a) { a.answer.iccSize = 1000; }},
    };
    for (const auto& c : cases) {
        PaletteAnswer sent;
        c.spoil(sent);
        const UniqueFd data = MemoryFile(sent.data);
        EXPECT_FALSE(RebuildDecodedImage(sent.answer, data.get())) << c.what;
    }
    // A file the helper could still shrink while the program reads it.
    const UniqueFd unsealed = MemoryFile(PaletteAnswer().data, false);
    EXPECT_FALSE(RebuildDecodedImage(PaletteAnswer().answer, unsealed.get()));
    // Not a memory file at all.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const UniqueFd readEnd(ends[0]), writeEnd(ends[1]);
    EXPECT_FALSE(RebuildDecodedImage(PaletteAnswer().answer, readEnd.get()));
}

TEST(RebuildBitmap, AnAnswerToAPreviewRequestIsHeldToThePreviewBound)
{
    // A helper that answers a preview with a picture of 2049 x 2048 pixels, one line too many.
    PaletteAnswer sent;
    sent.answer.width = 2049;
    sent.answer.height = 2048;
    sent.answer.pitch = 2052;
    sent.answer.transparencyCount = 0;
    sent.answer.rowCount = 0;
    sent.answer.rowsSize = 0;
    sent.data = std::string(2052 * 2048, '\x01') + std::string(256 * 4, '\0');
    const UniqueFd data = MemoryFile(sent.data);
    EXPECT_FALSE(RebuildDecodedImage(sent.answer, data.get(), true));
    EXPECT_TRUE(RebuildDecodedImage(sent.answer, data.get(), false));
}

TEST(RebuildBitmap, AFileShrunkAndSealedDuringTheRebuildIsRefusedWithoutAFault)
{
    // A helper that cuts its answer file to nothing and then seals it, at any moment while the
    // program takes the answer in: the program must never read past the file's new end (which
    // ends it with SIGBUS). Each round the cut comes a little later.
    const PaletteAnswer sent;
    constexpr int kRounds = 5000;
    std::atomic<int> file{-1};
    std::atomic<int> started{-1};
    std::atomic<int> cut{-1};
    std::thread racer([&] {
        for (int round = 0; round < kRounds; ++round) {
            while (started.load() != round)
                std::this_thread::yield();
            for (int spin = 0; spin < round % 1000; ++spin)
                std::atomic_signal_fence(std::memory_order_seq_cst);
            if (ftruncate(file, 0) != 0 || fcntl(file, F_ADD_SEALS, F_SEAL_SHRINK) != 0)
                ADD_FAILURE() << "the racer could not cut the file";
            cut = round;
        }
    });
    int built = 0;
    for (int round = 0; round < kRounds; ++round) {
        const UniqueFd answer = MemoryFile(sent.data, false);
        file = answer.get();
        started = round;
        // Unsealed when looked at, or sealed once cut: either way refused.
        if (RebuildDecodedImage(sent.answer, answer.get()))
            ++built;
        while (cut.load() != round)
            std::this_thread::yield();
    }
    racer.join();
    EXPECT_EQ(built, 0);
}

// A copy's kind must be one its request makes: a decoded copy is never lossless, and only a
// decoded copy may leave a marked picture without one (its format cannot take it).
TEST(RebuildBitmap, ACopysKindIsOneItsRequestMakes)
{
    using Protocol::CopyKind;
    using Protocol::Task;
    const struct {
        Task task;
        CopyKind kind;
        std::uint32_t bMetaTag;
        bool bTaken;
    } cases[] = {
        {Task::CopyWithoutMetadata, CopyKind::Lossless, 1, true},
        {Task::CopyWithoutMetadata, CopyKind::Reencoded, 1, true},
        {Task::CopyWithoutMetadata, CopyKind::None, 0, true},
        {Task::CopyWithoutMetadata, CopyKind::Unencodable, 1, false},
        {Task::Reencode, CopyKind::Reencoded, 1, true},
        {Task::Reencode, CopyKind::Lossless, 1, false},
        {Task::Reencode, CopyKind::None, 0, true},
        {Task::Reencode, CopyKind::None, 1, false},
        {Task::Reencode, CopyKind::Unencodable, 1, true},
        {Task::Reencode, CopyKind::Unencodable, 0, false},
    };
    const std::string rows = Protocol::EncodeRows({{"Make", "Ombrelic"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.task) * 10 + static_cast<int>(c.kind));
        const bool bHasBytes = c.kind == CopyKind::Lossless || c.kind == CopyKind::Reencoded;
        Protocol::Answer answer;
        answer.status = Protocol::Status::Copied;
        answer.width = 3;
        answer.height = 2;
        answer.bMetaTag = c.bMetaTag;
        answer.rowCount = 1;
        answer.rowsSize = static_cast<std::uint32_t>(rows.size());
        answer.copyKind = c.kind;
        answer.copySize = bHasBytes ? 4 : 0;
        const UniqueFd data = MemoryFile(rows + (bHasBytes ? "copy" : ""));
        const std::optional<Ombrelic::FileCopy> copy =
            Ombrelic::RebuildFileCopy(answer, data.get(), c.task);
        ASSERT_EQ(copy.has_value(), c.bTaken);
        if (!copy)
            continue;
        EXPECT_EQ(copy->bytes, bHasBytes ? "copy" : "");
        if (bHasBytes) {
            EXPECT_EQ(copy->bLossless, c.kind == CopyKind::Lossless);
        }
        EXPECT_EQ(copy->bMetaTag, static_cast<std::int32_t>(c.bMetaTag));
    }
}

// The answer to a request for a decoded copy: a copy as RebuildFileCopy takes it, or pixels, and
// those only of a marked picture past the helper's bound.
TEST(RebuildBitmap, PixelsAnswerADecodedCopyOnlyForALargeMarkedPicture)
{
    // The small palette picture, marked: the helper should have encoded it.
    {
        const PaletteAnswer sent;
        const UniqueFd data = MemoryFile(sent.data);
        ASSERT_TRUE(RebuildDecodedImage(sent.answer, data.get()));
        EXPECT_FALSE(Ombrelic::RebuildReencodeAnswer(sent.answer, data.get()));
    }
    // 12000 x 11200 grey pixels, just past the bound, marked or not.
    Protocol::Answer large;
    large.status = Protocol::Status::Decoded;
    large.imageType = FIT_BITMAP;
    large.width = 12000;
    large.height = 11200;
    large.bpp = 8;
    large.pitch = 12000;
    large.paletteCount = 256;
    ASSERT_GT(std::uint64_t{large.pitch} * large.height, Protocol::kLargestPictureEncodedInHelper);
    std::string palette;
    for (int i = 0; i < 256; ++i)
        palette += std::string{char(i), char(i), char(i), 0};
    const std::uint64_t bits = std::uint64_t{large.pitch} * large.height;
    UniqueFd data(memfd_create("test", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    ASSERT_EQ(ftruncate(data.get(), static_cast<off_t>(bits + palette.size())), 0);
    ASSERT_EQ(pwrite(data.get(), palette.data(), palette.size(), static_cast<off_t>(bits)),
              static_cast<ssize_t>(palette.size()));
    ASSERT_EQ(fcntl(data.get(), F_ADD_SEALS, F_SEAL_SHRINK), 0);
    EXPECT_FALSE(Ombrelic::RebuildReencodeAnswer(large, data.get()));
    large.bMetaTag = 1;
    const std::optional<Ombrelic::ReencodeAnswer> answered =
        Ombrelic::RebuildReencodeAnswer(large, data.get());
    ASSERT_TRUE(answered && answered->picture);
    EXPECT_FALSE(answered->copy);
    EXPECT_EQ(FreeImage_GetWidth(answered->picture->bitmap.get()), 12000u);
    EXPECT_EQ(answered->picture->bMetaTag, 1);
    // A copy comes back as a copy.
    const std::string rows = Protocol::EncodeRows({});
    Protocol::Answer copied;
    copied.status = Protocol::Status::Copied;
    copied.bMetaTag = 1;
    copied.copyKind = Protocol::CopyKind::Reencoded;
    copied.copySize = 4;
    const UniqueFd copyData = MemoryFile("copy");
    const std::optional<Ombrelic::ReencodeAnswer> copy =
        Ombrelic::RebuildReencodeAnswer(copied, copyData.get());
    ASSERT_TRUE(copy && copy->copy);
    EXPECT_FALSE(copy->picture);
    EXPECT_EQ(copy->copy->bytes, "copy");
}
