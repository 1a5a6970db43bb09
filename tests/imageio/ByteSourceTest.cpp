#include <fcntl.h>

#include <string>

#include <gtest/gtest.h>

#include "BombPicture.h"
#include "TestFiles.h"
#include "imageio/ByteSource.h"
#include "imageio/StrippedFile.h"
#include "model/ReadBuffer.h"
#include "platform/UniqueFd.h"

using Ombrelic::FileWindow;
using Ombrelic::StrippedPieces;
using OmbrelicTest::Fixture;
using OmbrelicTest::ReadBytes;

namespace
{

std::string JpegSegment(unsigned char marker, const std::string& payload)
{
    const std::size_t length = payload.size() + 2;
    return std::string("\xFF") + static_cast<char>(marker) + static_cast<char>(length >> 8) +
           static_cast<char>(length & 0xFF) + payload;
}

// Comments of nearly the largest size after the start marker, `count` of them.
std::string WithComments(const std::string& jpeg, int count)
{
    std::string bytes = jpeg.substr(0, 2);
    for (int i = 0; i < count; ++i)
        bytes += JpegSegment(0xFE, std::string(65000, static_cast<char>('a' + i % 26)));
    return bytes + jpeg.substr(2);
}

// A PNG with a text chunk of `size` bytes after its header.
std::string WithTextChunk(const std::string& png, std::size_t size)
{
    const std::size_t afterHeader = 8 + 25;
    const std::string data(size, 'x');
    std::string chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<char>((size >> shift) & 0xFF));
    chunk += "tEXt" + data + std::string(4, '\0'); // the walk does not check the CRC
    return png.substr(0, afterHeader) + chunk + png.substr(afterHeader);
}

bool SamePieces(const std::optional<StrippedPieces>& a, const std::optional<StrippedPieces>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->pieces == b->pieces && a->nDropped == b->nDropped && a->nScans == b->nScans;
}

} // namespace

// Walking a file through its window gives what walking its bytes in memory gives, for files many
// windows long whose segments, chunks and compressed data cross the windows' edges, for files
// padded after their end and for files cut short.
TEST(FileWindow, WalksAFileAsItsBytesInMemory)
{
    const std::string jpeg = ReadBytes(Fixture("exif.jpg"));
    const std::string png = ReadBytes(Fixture("text.png"));
    const std::string bomb = OmbrelicTest::ScanBombJpeg(256, 256, 3000);
    const std::size_t window = FileWindow::kWindow;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"jpeg", jpeg},
        {"jpeg after comments over three windows", WithComments(jpeg, 100)},
        {"jpeg padded over two windows", jpeg + std::string(2 * window + 17, '\0')},
        {"jpeg cut short after its comments", WithComments(jpeg, 40).substr(0, 40 * 65004 + 900)},
        {"scan bomb over windows", WithComments(bomb, 33)},
        {"png", png},
        {"png with a text chunk over two windows", WithTextChunk(png, window + 5)},
        {"png cut short in its text chunk", WithTextChunk(png, window + 5).substr(0, window)},
        {"empty", ""},
    };
    OmbrelicTest::TempDir dir;
    Ombrelic::ReadBuffer buffer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("picture");
        OmbrelicTest::WriteBytes(path, c.bytes);
        const Ombrelic::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(fd);
        FileWindow file(fd.get(), c.bytes.size(), buffer);
        ASSERT_TRUE(file.Ok());
        EXPECT_TRUE(
            SamePieces(Ombrelic::StripJpegPieces(file), Ombrelic::StripJpegPieces(c.bytes)));
        EXPECT_TRUE(SamePieces(Ombrelic::StripPngPieces(file), Ombrelic::StripPngPieces(c.bytes)));
        EXPECT_EQ(Ombrelic::CountJpegScans(file, ~0u), Ombrelic::CountJpegScans(c.bytes, ~0u));
        const std::optional<std::string_view> start = file.Start();
        ASSERT_TRUE(start);
        EXPECT_EQ(*start, std::string_view(c.bytes).substr(0, window));
    }
}

// A file that gives fewer bytes than it was said to hold is walked to no copy, never past its
// end.
TEST(FileWindow, AFileShorterThanItsSizeIsNoPicture)
{
    OmbrelicTest::TempDir dir;
    const std::string path = dir.file("picture.jpg");
    const std::string jpeg = ReadBytes(Fixture("plain.jpg"));
    OmbrelicTest::WriteBytes(path, jpeg.substr(0, jpeg.size() / 2));
    const Ombrelic::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    Ombrelic::ReadBuffer buffer;
    FileWindow file(fd.get(), jpeg.size(), buffer);
    EXPECT_FALSE(Ombrelic::StripJpegPieces(file));
    EXPECT_FALSE(file.Start());
}

// The scans a JPEG holds, counted by the walk: a baseline JPEG has one; the count stops one past
// its bound; a JPEG cut short still counts the scans before the cut, so that a bomb without its
// end is known too.
TEST(CountJpegScans, CountsTheScansUpToOnePastTheBound)
{
    const unsigned base = OmbrelicTest::CountScanMarkers(OmbrelicTest::ScanBombJpeg(64, 64, 1));
    ASSERT_GT(base, 1u);
    const std::string atBound =
        OmbrelicTest::ScanBombJpeg(64, 64, Ombrelic::kMaxJpegScans - base + 1);
    const std::string pastBound =
        OmbrelicTest::ScanBombJpeg(64, 64, Ombrelic::kMaxJpegScans - base + 2);
    const std::string bomb = OmbrelicTest::ScanBombJpeg(64, 64, 20000);
    const struct {
        const char* name;
        std::string bytes;
        unsigned most;
        unsigned expected;
        bool bTooMany;
    } cases[] = {
        {"baseline", ReadBytes(Fixture("plain.jpg")), 500, 1, false},
        {"progressive", OmbrelicTest::ScanBombJpeg(64, 64, 1), 500, base, false},
        {"at the bound", atBound, ~0u, Ombrelic::kMaxJpegScans, false},
        {"one past the bound", pastBound, ~0u, Ombrelic::kMaxJpegScans + 1, true},
        {"bomb, counted to the bound", bomb, 500, 501, true},
        {"bomb, counted whole", bomb, ~0u, OmbrelicTest::CountScanMarkers(bomb), true},
        {"bomb cut short", bomb.substr(0, bomb.size() / 2), 500, 501, true},
        {"bomb, counted to 3", bomb, 3, 4, true},
        {"png", ReadBytes(Fixture("plain.png")), 500, 0, false},
        {"not a picture", "\xFF\xD8\xFF\xDA", 500, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ombrelic::CountJpegScans(c.bytes, c.most), c.expected);
        EXPECT_EQ(Ombrelic::HasTooManyScans(c.bytes), c.bTooMany);
    }
    EXPECT_EQ(OmbrelicTest::CountScanMarkers(pastBound), Ombrelic::kMaxJpegScans + 1);
}
