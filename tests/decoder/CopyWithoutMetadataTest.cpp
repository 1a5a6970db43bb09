#include <array>
#include <cstdio>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

#include "CameraPicture.h"
#include "DecoderTestSupport.h"
#include "OrientedPicture.h"
#include "TestDecoder.h"
#include "adjust/BitmapPsnr.h"
#include "decoder/helper/CopyAnswer.h"
#include "decoder/helper/JpegRequant.h"
#include "decoder/helper/JpegTurn.h"
#include "imageio/StrippedFile.h"

using Ombrelic::FileCopy;
using Ombrelic::FreeImageBitmap;
using OmbrelicTest::BlockPicture;
using OmbrelicTest::JpegWithOrientation;
using OmbrelicTest::ShowsUpright;

namespace
{

// A PNG chunk with a made-up CRC (the walker copies CRCs, it does not check them).
std::string Chunk(const std::string& type, const std::string& data)
{
    std::string chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<char>((data.size() >> shift) & 0xFF));
    return chunk + type + data + "CRC!";
}

const std::string kPngSignature("\x89PNG\r\n\x1A\n", 8);

// A JPEG segment with its marker and length.
std::string Segment(unsigned char marker, const std::string& payload)
{
    const std::size_t length = payload.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           payload;
}

// A small RGB display profile: header and an empty tag table.
std::string IccProfile()
{
    std::string profile(132, '\0');
    auto number = [&profile](std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i)
            profile[at + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    number(0, 132);
    number(8, 0x02100000);
    std::memcpy(&profile[12], "mntrRGB XYZ ", 12);
    std::memcpy(&profile[36], "acsp", 4);
    number(68, 0x0000F6D6);
    number(72, 0x00010000);
    number(76, 0x0000D32D);
    return profile;
}

// A JPEG of coloured blocks of `width` x `height` with `flags` (subsampling, quality), an ICC
// profile when asked, and an EXIF Orientation unless it is 0.
std::string BlockJpeg(unsigned width, unsigned height, int flags, int orientation, bool icc)
{
    const FreeImageBitmap picture = BlockPicture(width, height);
    if (icc) {
        std::string profile = IccProfile();
        FreeImage_CreateICCProfile(picture.get(), profile.data(),
                                   static_cast<long>(profile.size()));
    }
    const std::string jpeg = DecoderTest::Encode(picture.get(), FIF_JPEG, flags);
    return orientation == 0 ? jpeg : JpegWithOrientation(jpeg, orientation);
}

constexpr int kFine = JPEG_QUALITYSUPERB | JPEG_SUBSAMPLING_444;

FreeImageBitmap Decoded(const std::string& bytes)
{
    std::optional<Ombrelic::DecodedImage> image = OmbrelicTest::TestDecoder().DecodeBytes(bytes);
    return image ? std::move(image->bitmap) : nullptr;
}

std::string AppSegments(const std::string& jpeg, unsigned char marker)
{
    return Ombrelic::JpegSegmentsBeforeScan(
        jpeg, [marker](unsigned char m, std::string_view) { return m == marker; });
}

// The frame of a JPEG as its segments before the first scan declare it: each component's
// sampling factors and quantisation table, the table's steps in row order (u, v) of the block.
struct JpegFrame {
    std::vector<std::pair<int, int>> factors;
    std::vector<std::array<int, 64>> tables;
};

JpegFrame FrameOf(const std::string& jpeg)
{
    // Where the n-th step of a table in its segment's (zig-zag) order stands in the block.
    static constexpr std::array<int, 64> kZigZag = {
        0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
        41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
        30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    std::map<int, std::array<int, 64>> tables;
    std::vector<std::pair<int, int>> factors;
    std::vector<int> tableOf;
    Ombrelic::JpegSegmentsBeforeScan(jpeg, [&](unsigned char marker, std::string_view payload) {
        const auto byte = [&payload](std::size_t at) {
            return static_cast<int>(static_cast<unsigned char>(payload.at(at)));
        };
        if (marker == 0xDB) {
            for (std::size_t at = 0; at < payload.size();) {
                const bool wide = byte(at) >> 4 != 0;
                std::array<int, 64>& table = tables[byte(at) & 15];
                ++at;
                for (const int place : kZigZag) {
                    table[static_cast<std::size_t>(place)] =
                        wide ? byte(at) << 8 | byte(at + 1) : byte(at);
                    at += wide ? 2 : 1;
                }
            }
        } else if (marker >= 0xC0 && marker <= 0xC2) {
            for (int c = 0; c < byte(5); ++c) {
                const auto at = static_cast<std::size_t>(6 + 3 * c);
                factors.emplace_back(byte(at + 1) >> 4, byte(at + 1) & 15);
                tableOf.push_back(byte(at + 2));
            }
        }
        return false;
    });
    JpegFrame frame;
    frame.factors = factors;
    for (const int table : tableOf)
        frame.tables.push_back(tables[table]);
    return frame;
}

std::array<int, 64> Transposed(const std::array<int, 64>& table)
{
    std::array<int, 64> turned{};
    for (std::size_t row = 0; row < 8; ++row) {
        for (std::size_t column = 0; column < 8; ++column)
            turned[column * 8 + row] = table[row * 8 + column];
    }
    return turned;
}

} // namespace

// Which PNG chunks a copy keeps: all but the five that carry metadata, each byte for byte and in
// order; bytes after IEND are left out.
TEST(CopyWithoutMetadata, PngChunkTable)
{
    const struct {
        const char* type;
        bool kept;
    } table[] = {
        {"IHDR", true},  {"gAMA", true},  {"cHRM", true},  {"iCCP", true},  {"sRGB", true},
        {"tEXt", false}, {"zTXt", false}, {"iTXt", false}, {"eXIf", false}, {"tIME", false},
        {"pHYs", true},  {"PLTE", true},  {"tRNS", true},  {"bKGD", true},  {"vpAg", true},
        {"IDAT", true},  {"IDAT", true},  {"IEND", true},
    };
    std::string png = kPngSignature;
    std::string expected = kPngSignature;
    unsigned dropped = 0;
    for (const auto& row : table) {
        const std::string chunk = Chunk(row.type, std::string(row.type) + " data");
        png += chunk;
        if (row.kept)
            expected += chunk;
        else
            ++dropped;
        EXPECT_EQ(Ombrelic::IsPngMetadataChunk(row.type), !row.kept) << row.type;
    }
    const std::optional<Ombrelic::StrippedFile> stripped =
        Ombrelic::StripPngMetadata(png + "trailing bytes");
    ASSERT_TRUE(stripped);
    EXPECT_TRUE(stripped->bytes == expected);
    EXPECT_EQ(stripped->nDropped, dropped);

    // Malformed files are refused, not half copied.
    const std::string ihdr = Chunk("IHDR", "x");
    for (const std::string& bad :
         {kPngSignature + ihdr, kPngSignature + Chunk("tEXt", "a") + ihdr + Chunk("IEND", ""),
          kPngSignature + ihdr + Chunk("IEND", "").substr(0, 10), std::string("\x89PNG", 4),
          kPngSignature + ihdr + std::string("\x7F\xFF\xFF\xFFIDAT", 8) + Chunk("IEND", ""),
          kPngSignature + ihdr + Chunk("ID@T", "") + Chunk("IEND", "")})
        EXPECT_FALSE(Ombrelic::StripPngMetadata(bad)) << bad.size();
}

// Which JPEG segments a copy keeps: every segment that is not an application segment or a
// comment, and of those only JFIF, ICC profile chunks and Adobe.
TEST(CopyWithoutMetadata, JpegSegmentTable)
{
    const struct {
        unsigned char marker;
        std::string payload;
        bool kept;
    } table[] = {
        {0xE0, std::string("JFIF\0\1\1", 7), true},
        {0xE0, std::string("JFXX\0\x10", 6), false},
        {0xE1, std::string("Exif\0\0II*\0", 10), false},
        {0xE1, "http://ns.adobe.com/xap/1.0/", false},
        {0xE1, "http://ns.adobe.com/xmp/extension/", false},
        {0xE2, std::string("ICC_PROFILE\0\1\1", 14), true},
        {0xE2, std::string("MPF\0II*\0", 8), false},
        {0xE2, std::string("FPXR\0", 5), false},
        {0xEC, "Ducky", false},
        {0xED, "Photoshop 3.0", false},
        {0xEE, "Adobe\0d", true},
        {0xEF, "vendor", false},
        {0xE3, "maker", false},
        {0xFE, "a comment", false},
        {0xDB, std::string(65, '\1'), true},
        {0xDD, std::string("\0\4", 2), true},
    };
    for (const auto& row : table)
        EXPECT_EQ(Ombrelic::KeepsJpegSegment(row.marker, row.payload), row.kept)
            << std::hex << int{row.marker} << " " << row.payload;

    // In a file: the segments dropped wherever they are, before or between the scans, the rest
    // and the compressed data byte for byte, nothing after the end marker.
    const std::string plain = BlockJpeg(16, 16, kFine, 0, false);
    const std::size_t scan = plain.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    std::string inserted;
    for (const auto& row : table) {
        if (row.marker >= 0xE0 && !row.kept)
            inserted += Segment(row.marker, row.payload);
    }
    const std::string source = plain.substr(0, 2) + inserted + plain.substr(2, scan - 2) +
                               Segment(0xFE, "between") + plain.substr(scan) + "appended picture";
    const std::optional<Ombrelic::StrippedFile> stripped = Ombrelic::StripJpegMetadata(source);
    ASSERT_TRUE(stripped);
    EXPECT_TRUE(stripped->bytes == plain);
    EXPECT_EQ(stripped->nDropped, 12u);
    for (const std::string& bad : {plain.substr(0, plain.size() - 2), std::string("\xFF\xD8", 2),
                                   plain.substr(0, 2) + Segment(0xE1, "x").substr(0, 5)})
        EXPECT_FALSE(Ombrelic::StripJpegMetadata(bad)) << bad.size();
}

// The eight orientations, both ways: each copy shows the stored picture turned as the tag says,
// carries no EXIF and keeps the ICC profile byte for byte. The lossless copies of a picture whose
// size fits every transform are turned losslessly; re-encoded ones come from the fallback path.
TEST(CopyWithoutMetadata, EightOrientationsBothWays)
{
    const std::string stored = BlockJpeg(48, 32, kFine, 0, true);
    const FreeImageBitmap storedPixels = Decoded(stored);
    ASSERT_TRUE(storedPixels);
    const std::string icc = AppSegments(stored, 0xE2);
    ASSERT_FALSE(icc.empty());
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        std::string source = JpegWithOrientation(stored, orientation);
        const std::optional<FileCopy> copy = OmbrelicHelper::MakeCopyWithoutMetadata(source);
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->bLossless);
        EXPECT_EQ(copy->bTurned, orientation != 1);
        EXPECT_EQ(copy->nDropped, 1u);
        EXPECT_EQ(copy->width, orientation >= 5 ? 32u : 48u);
        const std::optional<std::string> reencoded =
            OmbrelicHelper::TurnJpegByReencoding(stored, orientation);
        ASSERT_TRUE(reencoded);
        for (const std::string* made : {&copy->bytes, &*reencoded}) {
            const FreeImageBitmap pixels = Decoded(*made);
            ASSERT_TRUE(pixels);
            EXPECT_TRUE(ShowsUpright(storedPixels.get(), pixels.get(), orientation, 8));
            EXPECT_TRUE(AppSegments(*made, 0xE2) == icc);
            EXPECT_TRUE(AppSegments(*made, 0xE1).empty());
        }
    }
}

// A lossless copy of a picture that needs no turn keeps its compressed data byte for byte and
// decodes to exactly the source's pixels.
TEST(CopyWithoutMetadata, LosslessCopyKeepsTheDataAndThePixels)
{
    std::string source = OmbrelicTest::ReadBytes(OmbrelicTest::Fixture("exif.jpg"));
    const std::optional<FileCopy> copy = OmbrelicHelper::MakeCopyWithoutMetadata(source);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->bMetaTag, 1);
    EXPECT_FALSE(copy->exifRows.empty());
    const std::size_t scan = source.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    const std::string data = source.substr(scan);
    ASSERT_GE(copy->bytes.size(), data.size());
    EXPECT_TRUE(copy->bytes.compare(copy->bytes.size() - data.size(), data.size(), data) == 0);
    const FreeImageBitmap a = Decoded(source);
    const FreeImageBitmap b = Decoded(copy->bytes);
    EXPECT_EQ(OmbrelicTest::LargestSampleDifference(a.get(), b.get()), 0);
}

// A 4:2:0 picture whose size is no whole number of blocks: no lossless turn fits it exactly, so
// it is re-encoded, upright, with its subsampling.
TEST(CopyWithoutMetadata, ASizeNoLosslessTurnFitsIsReencoded)
{
    const std::string stored =
        BlockJpeg(41, 25, JPEG_QUALITYSUPERB | JPEG_SUBSAMPLING_420, 0, false);
    std::string source = JpegWithOrientation(stored, 6);
    const std::optional<FileCopy> copy = OmbrelicHelper::MakeCopyWithoutMetadata(source);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->bLossless);
    EXPECT_TRUE(copy->bTurned);
    const FreeImageBitmap pixels = Decoded(copy->bytes);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(FreeImage_GetWidth(pixels.get()), 25u);
    EXPECT_EQ(FreeImage_GetHeight(pixels.get()), 41u);
}

// The common phone case no lossless turn fits: a 4000 x 3000 4:2:0 camera photo stored sideways
// (Orientation 6 needs its partial bottom blocks turned to the left edge; 8 fits exactly, and
// stays lossless). The sandboxed helper's copy is upright, within 40 dB of the source's upright
// decode and at most 1.15 times the source's size.
TEST(CopyWithoutMetadata, ATurnedCameraPhotoKeepsItsQualityAndSize)
{
    const FreeImageBitmap photo = OmbrelicTest::PhotoPicture(4000, 3000);
    ASSERT_TRUE(photo);
    std::string profile = IccProfile();
    FreeImage_CreateICCProfile(photo.get(), profile.data(), static_cast<long>(profile.size()));
    const std::string stored =
        DecoderTest::Encode(photo.get(), FIF_JPEG, 90 | JPEG_SUBSAMPLING_420);
    ASSERT_FALSE(stored.empty());
    const std::string icc = AppSegments(stored, 0xE2);
    Ombrelic::SandboxDecoder sandbox(OmbrelicTest::HelperOptions());
    const OmbrelicTest::TempDir dir;
    for (const int orientation : {6, 8}) {
        SCOPED_TRACE(orientation);
        const std::string source = JpegWithOrientation(stored, orientation);
        const std::string path = dir.file("photo.jpg");
        OmbrelicTest::WriteBytes(path, source);
        const std::optional<Ombrelic::DecodedImage> upright = sandbox.DecodeFile(path);
        const std::optional<FileCopy> copy = sandbox.CopyWithoutMetadata(path);
        ASSERT_TRUE(upright && copy);
        EXPECT_TRUE(copy->bTurned);
        const std::optional<Ombrelic::DecodedImage> copied = sandbox.DecodeBytes(copy->bytes);
        ASSERT_TRUE(copied);
        EXPECT_EQ(FreeImage_GetWidth(copied->bitmap.get()), 3000u);
        EXPECT_EQ(FreeImage_GetHeight(copied->bitmap.get()), 4000u);
        const double psnr = Ombrelic::BitmapPsnr(upright->bitmap.get(), copied->bitmap.get());
        const double ratio =
            static_cast<double>(copy->bytes.size()) / static_cast<double>(source.size());
        EXPECT_GE(psnr, 40.0);
        EXPECT_LE(ratio, 1.15);
        EXPECT_TRUE(AppSegments(copy->bytes, 0xE2) == icc);
        EXPECT_TRUE(AppSegments(copy->bytes, 0xE1).empty());
        std::printf("Orientation %d: %s, %.2f dB, %.3f x the source's size\n", orientation,
                    copy->bLossless ? "lossless" : "re-encoded", psnr, ratio);
    }
}

// Where no lossless turn fits, the copy is the source's planes turned and encoded again with its
// own tables: every component keeps its quantisation steps (transposed for a quarter turn) and
// its sampling factors (swapped), grey, 4:4:4, 4:2:2, 4:1:1 and 4:2:0, baseline or progressive,
// and it shows the source upright, close to its decode. The odd size makes every mirrored axis
// cut through blocks, and through subsampled samples too.
TEST(CopyWithoutMetadata, ReencodedTurnsKeepTheSourcesTablesAndFactors)
{
    const FreeImageBitmap colour = OmbrelicTest::PhotoPicture(123, 77);
    const FreeImageBitmap grey(FreeImage_ConvertToGreyscale(colour.get()));
    const struct {
        const char* name;
        FIBITMAP* picture;
        int flags;
    } table[] = {
        {"grey", grey.get(), 85},
        {"4:4:4", colour.get(), 85 | JPEG_SUBSAMPLING_444},
        {"4:2:2", colour.get(), 90 | JPEG_SUBSAMPLING_422},
        {"4:1:1", colour.get(), 90 | JPEG_SUBSAMPLING_411},
        {"4:2:0 progressive", colour.get(), 75 | JPEG_SUBSAMPLING_420 | JPEG_PROGRESSIVE},
    };
    for (const auto& row : table) {
        const std::string stored = DecoderTest::Encode(row.picture, FIF_JPEG, row.flags);
        ASSERT_FALSE(stored.empty()) << row.name;
        const JpegFrame source = FrameOf(stored);
        ASSERT_FALSE(source.factors.empty()) << row.name;
        for (int orientation = 2; orientation <= 8; ++orientation) {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(orientation));
            const std::optional<std::string> turned =
                OmbrelicHelper::TurnJpegWithItsOwnTables(stored, orientation);
            ASSERT_TRUE(turned);
            const bool quarter = orientation >= 5;
            const JpegFrame copy = FrameOf(*turned);
            ASSERT_EQ(copy.factors.size(), source.factors.size());
            for (std::size_t c = 0; c < source.factors.size(); ++c) {
                const auto [h, v] = source.factors[c];
                EXPECT_EQ(copy.factors[c], quarter ? std::pair(v, h) : std::pair(h, v)) << c;
                EXPECT_TRUE(copy.tables[c] ==
                            (quarter ? Transposed(source.tables[c]) : source.tables[c]))
                    << c;
            }
            const FreeImageBitmap upright = Decoded(JpegWithOrientation(stored, orientation));
            const FreeImageBitmap pixels = Decoded(*turned);
            ASSERT_TRUE(upright && pixels);
            EXPECT_EQ(FreeImage_GetBPP(pixels.get()), FreeImage_GetBPP(upright.get()));
            // A small odd-sized picture of fine grain: the source itself is 31 to 40 dB off its
            // picture; a copy shown turned the wrong way is 15 dB off.
            EXPECT_GE(Ombrelic::BitmapPsnr(upright.get(), pixels.get()), 29.0);
        }
    }
}

// Through the sandboxed helper: the same copies come back in its answers, and a file without
// metadata gets none.
TEST(CopyWithoutMetadata, TheHelperAnswersWithTheCopy)
{
    OmbrelicTest::TempDir dir;
    Ombrelic::SandboxDecoder decoder(OmbrelicTest::HelperOptions());
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"turned.jpg", BlockJpeg(48, 32, kFine, 6, true)},
        {"odd.jpg", JpegWithOrientation(BlockJpeg(41, 25, JPEG_SUBSAMPLING_420, 0, false), 8)},
        {"text.png", OmbrelicTest::ReadBytes(OmbrelicTest::Fixture("text.png"))},
        {"plain.png", OmbrelicTest::ReadBytes(OmbrelicTest::Fixture("plain.png"))},
        {"deep.png", DecoderTest::DeepPngWithText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OmbrelicTest::WriteBytes(dir.file(c.name), c.bytes);
        std::string bytes = c.bytes;
        const std::optional<FileCopy> here = OmbrelicHelper::MakeCopyWithoutMetadata(bytes);
        const std::optional<FileCopy> there = decoder.CopyWithoutMetadata(dir.file(c.name));
        ASSERT_TRUE(here && there);
        EXPECT_TRUE(there->bytes == here->bytes);
        EXPECT_EQ(there->bMetaTag, here->bMetaTag);
        EXPECT_EQ(there->bLossless, here->bLossless);
        EXPECT_EQ(there->exifRows.size(), here->exifRows.size());
        if (there->bMetaTag != 0) {
            // Copies of the PNGs: their pixels exactly, no metadata left.
            const FreeImageBitmap source = Decoded(c.bytes);
            const FreeImageBitmap copy = Decoded(there->bytes);
            ASSERT_TRUE(source && copy);
            if (std::string(c.name).find(".png") != std::string::npos) {
                EXPECT_EQ(OmbrelicTest::LargestSampleDifference(source.get(), copy.get()), 0);
            }
            std::string again = there->bytes;
            const std::optional<FileCopy> copyOfCopy =
                OmbrelicHelper::MakeCopyWithoutMetadata(again);
            ASSERT_TRUE(copyOfCopy);
            EXPECT_EQ(copyOfCopy->bMetaTag, 0);
        }
    }
    EXPECT_FALSE(decoder.CopyWithoutMetadata(OmbrelicTest::Fixture("notimage.jpg")));
}
