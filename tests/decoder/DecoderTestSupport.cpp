#include "DecoderTestSupport.h"

#include <gtest/gtest.h>

#include "TestFiles.h"

namespace DecoderTest
{

namespace
{

struct ExifDirectory {
    std::size_t tiff = 0; // offset of the TIFF header in the file
    bool littleEndian = true;
    std::size_t ifd0 = 0; // offset of the first directory in the file
};

std::uint32_t Read(const std::string& bytes, std::size_t at, int size, bool little)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const std::uint32_t byte = static_cast<unsigned char>(bytes.at(at + i));
        value |= little ? byte << (8 * i) : byte << (8 * (size - 1 - i));
    }
    return value;
}

void Write(std::string& bytes, std::size_t at, int size, bool little, std::uint32_t value)
{
    for (int i = 0; i < size; ++i) {
        const int shift = little ? 8 * i : 8 * (size - 1 - i);
        bytes.at(at + i) = static_cast<char>((value >> shift) & 0xFF);
    }
}

ExifDirectory FindIfd0(const std::string& bytes)
{
    ExifDirectory dir;
    const std::size_t exif = bytes.find(std::string("Exif\0\0", 6));
    EXPECT_NE(exif, std::string::npos);
    dir.tiff = exif + 6;
    dir.littleEndian = bytes.compare(dir.tiff, 2, "II") == 0;
    dir.ifd0 = dir.tiff + Read(bytes, dir.tiff + 4, 4, dir.littleEndian);
    return dir;
}

} // namespace

std::string JpegWithIfd0Count(std::uint16_t count)
{
    std::string bytes = OmbrelicTest::ReadBytes(OmbrelicTest::Fixture("exif.jpg"));
    const ExifDirectory dir = FindIfd0(bytes);
    Write(bytes, dir.ifd0, 2, dir.littleEndian, count);
    return bytes;
}

std::string JpegWithRationalCount(std::uint32_t count)
{
    std::string bytes = OmbrelicTest::ReadBytes(OmbrelicTest::Fixture("exif.jpg"));
    const ExifDirectory dir = FindIfd0(bytes);
    const std::uint32_t entries = Read(bytes, dir.ifd0, 2, dir.littleEndian);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t entry = dir.ifd0 + 2 + 12 * i;
        if (Read(bytes, entry + 2, 2, dir.littleEndian) == 5) { // RATIONAL
            Write(bytes, entry + 4, 4, dir.littleEndian, count);
            return bytes;
        }
    }
    ADD_FAILURE() << "exif.jpg has no rational tag in its first directory";
    return bytes;
}

std::string Encode(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags)
{
    FIMEMORY* memory = FreeImage_OpenMemory();
    std::string bytes;
    if (FreeImage_SaveToMemory(format, bitmap, memory, flags)) {
        BYTE* data = nullptr;
        DWORD size = 0;
        FreeImage_AcquireMemory(memory, &data, &size);
        bytes.assign(reinterpret_cast<const char*>(data), size);
    }
    FreeImage_CloseMemory(memory);
    return bytes;
}

} // namespace DecoderTest
