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
    for (const std::string& bytes :
         {std::string(), std::string("\xFF\xD8"), std::string("\xFF\xD8\xFF\xD9", 4).substr(1),
          ReadBytes(Fixture("plain.png")), std::string("\xFF\xD8\xFF\xE0\x00\x01\xFF\xD9", 8)}) {
        EXPECT_FALSE(IsCompleteJpeg(bytes)) << bytes.size();
    }
    EXPECT_TRUE(IsCompleteJpeg(std::string("\xFF\xD8\xFF\xD9", 4)));
}
