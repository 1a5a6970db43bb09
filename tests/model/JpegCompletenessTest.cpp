/*
 * Checks how IsCompleteJpeg tells a whole JPEG from a cut one by looking at its bytes. Fixture
 * files are read into strings, then shortened, extended or damaged in memory before the call.
 * Damage inside the scan data is accepted as long as the end marker is still there.
 */
#include <string>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "model/JpegCompleteness.h"

using Ombrelic::IsCompleteJpeg;
using OmbrelicTest::Fixture;
using OmbrelicTest::ReadBytes;

TEST(JpegCompleteness, WholeFilesAreComplete)
{
    for (const char* name :
         {"exif.jpg", "gps.jpg", "xmp.jpg", "iptc.jpg", "comment.jpg", "plain.jpg"}) {
        EXPECT_TRUE(IsCompleteJpeg(ReadBytes(Fixture(name)))) << name;
    }
}

TEST(JpegCompleteness, EveryCutShortFileIsIncomplete)
{
    const std::string whole = ReadBytes(Fixture("exif.jpg"));
    ASSERT_GT(whole.size(), 1000u);
    // Starts at the empty prefix and stops one byte short of the file, so even a missing last byte
    // must be noticed.
    for (std::size_t size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(IsCompleteJpeg(std::string_view(whole).substr(0, size))) << size;
}

TEST(JpegCompleteness, DataAfterTheEndMarkerAndStrayBytesAreTolerated)
{
    const std::string whole = ReadBytes(Fixture("plain.jpg"));
    EXPECT_TRUE(IsCompleteJpeg(whole + "trailing bytes some writers append"));
    // Stray bytes between the start marker and the first segment, as the decoder tolerates.
    EXPECT_TRUE(IsCompleteJpeg(whole.substr(0, 2) + "xx" + whole.substr(2)));
}

TEST(JpegCompleteness, OtherDataIsNotAJpeg)
{
    // The third string lacks the first 0xFF; the last has a segment length of 1, less than the two
    // bytes of the length field itself. Explicit sizes keep the zero byte in the string.
    for (const std::string& bytes :
         {std::string(), std::string("\xFF\xD8"), std::string("\xFF\xD8\xFF\xD9", 4).substr(1),
          ReadBytes(Fixture("plain.png")), std::string("\xFF\xD8\xFF\xE0\x00\x01\xFF\xD9", 8)}) {
        EXPECT_FALSE(IsCompleteJpeg(bytes)) << bytes.size();
    }
    EXPECT_TRUE(IsCompleteJpeg(std::string("\xFF\xD8\xFF\xD9", 4)));
}

TEST(JpegCompleteness, OnlyRealMarkersEndTheScanData)
{
    const std::string whole = ReadBytes(Fixture("exif.jpg"));
    const std::size_t scan = whole.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    const std::size_t middle = scan + (whole.size() - scan) / 2;
    // 0xFF followed by a byte that is no marker is damaged data, whatever length it would give.
    for (const char next : {'\x9F', '\x01', '\x4D', '\xBF'}) {
        std::string damaged = whole;
        damaged[middle] = '\xFF';
        damaged[middle + 1] = next;
        EXPECT_TRUE(IsCompleteJpeg(damaged)) << int(static_cast<unsigned char>(next));
        // The first cut ends right after the damaged pair; the second drops only the end marker.
        for (std::size_t cut : {middle + 2, damaged.size() - 2})
            EXPECT_FALSE(IsCompleteJpeg(std::string_view(damaged).substr(0, cut))) << cut;
    }
}
