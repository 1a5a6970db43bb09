#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "model/EncoderStream.h"
#include "model/FreeImageBitmap.h"

using Ombrelic::FreeImageBitmap;
using Ombrelic::StringEncoderStream;

namespace
{

unsigned Write(StringEncoderStream& stream, const std::string& bytes)
{
    return stream.Io().write_proc(const_cast<char*>(bytes.data()), 1,
                                  static_cast<unsigned>(bytes.size()), stream.Handle());
}

} // namespace

// Writes land at the position; a seek past the end leaves zeros once written past; seeks before
// the start or past any file's size are refused; reads give back whole items of what was written.
TEST(EncoderStream, SeeksAndReadsAsAnEncoderNeeds)
{
    StringEncoderStream stream;
    FreeImageIO& io = stream.Io();
    const fi_handle handle = stream.Handle();
    EXPECT_EQ(Write(stream, "abcd"), 4u);
    EXPECT_EQ(io.seek_proc(handle, 2, SEEK_END), 0);
    EXPECT_EQ(io.tell_proc(handle), 6);
    EXPECT_EQ(Write(stream, "x"), 1u);
    EXPECT_EQ(io.seek_proc(handle, 1, SEEK_SET), 0);
    EXPECT_EQ(Write(stream, "B"), 1u);
    EXPECT_EQ(io.seek_proc(handle, -5, SEEK_CUR), -1); // before the start
    EXPECT_EQ(io.seek_proc(handle, 1L << 40, SEEK_SET), -1);
    EXPECT_EQ(io.seek_proc(handle, 0, 42), -1);
    EXPECT_EQ(io.tell_proc(handle), 2);
    char items[4] = {};
    EXPECT_EQ(io.read_proc(items, 2, 4, handle), 2u); // "cd" and "\0\0"; "x" is no whole item
    EXPECT_EQ(std::string(items, 4), std::string("cd\0\0", 4));
    EXPECT_EQ(io.read_proc(items, 1, 4, handle), 1u);
    EXPECT_EQ(io.read_proc(items, 1, 4, handle), 0u);
    EXPECT_EQ(stream.Length(), 7u);
    EXPECT_FALSE(stream.Failed());
    EXPECT_EQ(stream.Take(), std::string("aBcd\0\0x", 7));
}

// The TIFF writer skips a byte to align its directory: through this stream the file is the same
// every time, and reads back as the picture.
TEST(EncoderStream, ATiffIsTheSameEveryTime)
{
    const FreeImageBitmap picture(FreeImage_Allocate(33, 7, 24));
    for (unsigned y = 0; y < 7; ++y) {
        BYTE* line = FreeImage_GetScanLine(picture.get(), static_cast<int>(y));
        for (unsigned x = 0; x < 33 * 3; ++x)
            line[x] = static_cast<BYTE>(x * 7 + y);
    }
    std::string first;
    for (int round = 0; round < 3; ++round) {
        StringEncoderStream stream;
        ASSERT_TRUE(
            FreeImage_SaveToHandle(FIF_TIFF, picture.get(), &stream.Io(), stream.Handle(), 0));
        std::string bytes = stream.Take();
        if (round == 0)
            first = bytes;
        EXPECT_TRUE(bytes == first);
        const Ombrelic::FreeImageMemory memory(FreeImage_OpenMemory(
            reinterpret_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())));
        const FreeImageBitmap back(FreeImage_LoadFromMemory(FIF_TIFF, memory.get(), 0));
        ASSERT_TRUE(back);
        EXPECT_EQ(FreeImage_GetWidth(back.get()), 33u);
        for (unsigned y = 0; y < 7; ++y)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(
                                      FreeImage_GetScanLine(back.get(), static_cast<int>(y))),
                                  33 * 3),
                      std::string(reinterpret_cast<const char*>(
                                      FreeImage_GetScanLine(picture.get(), static_cast<int>(y))),
                                  33 * 3));
    }
}
