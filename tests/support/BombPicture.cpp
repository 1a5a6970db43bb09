#include "BombPicture.h"

#include <stdexcept>
#include <vector>

#include <FreeImage.h>
#include <zlib.h>

namespace OmbrelicTest
{

namespace
{

void PutBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The length counts the data alone, but the checksum covers type and data, so those are joined
// first. The type must have four characters.
void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    PutBigEndian(out,
                 static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                  static_cast<uInt>(typed.size()))));
}

// Every line is its filter byte (none) and `width` zeros.
std::string DeflatedZeroLines(std::uint32_t width, std::uint32_t height, bool smallest)
{
    z_stream stream{};
    if (deflateInit(&stream, smallest ? Z_BEST_COMPRESSION : Z_BEST_SPEED) != Z_OK)
        throw std::runtime_error("deflateInit");
    const std::vector<Bytef> line(std::size_t{width} + 1, 0);
    std::string out;
    std::vector<Bytef> chunk(1 << 16);
    // Runs one round more than there are lines; the extra one adds no input and ends the stream
    // with Z_FINISH.
    for (std::uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = const_cast<Bytef*>(line.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(line.size());
        int result = Z_OK;
        // A full output buffer may mean that more is waiting, so deflate is called again until it
        // leaves room, and in the last round until the stream ends.
        do {
            stream.next_out = chunk.data();
            stream.avail_out = static_cast<uInt>(chunk.size());
            result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(reinterpret_cast<const char*>(chunk.data()),
                       chunk.size() - stream.avail_out);
        } while (stream.avail_out == 0 || (last && result != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return out;
}

} // namespace

std::string GreyBombPng(std::uint32_t width, std::uint32_t height, bool smallest)
{
    std::string png("\x89PNG\r\n\x1A\n", 8);
    std::string header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    // The length is passed because the literal holds zero bytes, where it would otherwise stop.
    header += std::string("\x08\x00\x00\x00\x00", 5); // 8 bits, grey, deflate, no filter, plain
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", DeflatedZeroLines(width, height, smallest));
    PutChunk(png, "IEND", "");
    return png;
}

std::string ScanBombJpeg(unsigned width, unsigned height, unsigned repeats)
{
    FIBITMAP* bitmap = FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 8);
    if (bitmap == nullptr)
        throw std::runtime_error("cannot allocate the picture");
    for (unsigned y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x)
            line[x] = static_cast<BYTE>(96 + (x / 64 + y / 64) % 2 * 32);
    }
    FIMEMORY* memory = FreeImage_OpenMemory();
    const bool saved = FreeImage_SaveToMemory(FIF_JPEG, bitmap, memory, JPEG_PROGRESSIVE | 90);
    FreeImage_Unload(bitmap);
    BYTE* data = nullptr;
    DWORD size = 0;
    std::string jpeg;
    if (saved && FreeImage_AcquireMemory(memory, &data, &size))
        jpeg.assign(reinterpret_cast<const char*>(data), size);
    FreeImage_CloseMemory(memory);
    const std::size_t lastScan = jpeg.rfind("\xFF\xDA");
    if (jpeg.size() < 4 || lastScan == std::string::npos ||
        jpeg.substr(jpeg.size() - 2) != "\xFF\xD9")
        throw std::runtime_error("cannot make the progressive JPEG");
    const std::string scan = jpeg.substr(lastScan, jpeg.size() - 2 - lastScan);
    std::string bomb = jpeg.substr(0, jpeg.size() - 2);
    bomb.reserve(bomb.size() + scan.size() * repeats + 2);
    for (unsigned i = 1; i < repeats; ++i)
        bomb += scan;
    return bomb + "\xFF\xD9";
}

unsigned CountScanMarkers(const std::string& jpeg)
{
    unsigned count = 0;
    for (std::size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos;
         at = jpeg.find("\xFF\xDA", at + 2))
        ++count;
    return count;
}

} // namespace OmbrelicTest
