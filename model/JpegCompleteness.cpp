#include "JpegCompleteness.h"

#include <cstddef>

namespace Ombrelic
{

namespace
{

constexpr unsigned char kMarkerPrefix = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;

unsigned char At(std::string_view bytes, std::size_t pos)
{
    return static_cast<unsigned char>(bytes[pos]);
}

bool IsRestart(unsigned char marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// Markers without a length field.
bool IsStandalone(unsigned char marker)
{
    return marker == 0x01 || marker == kStartOfImage || IsRestart(marker);
}

// Markers that can end entropy-coded data: 0xC0..0xFE without the restart markers. Any other
// byte after 0xFF inside the data (0x00 stuffing, or a damaged byte such as 0x9F) is data to the
// decoder, which reports the damage and goes on.
bool EndsEntropyData(unsigned char marker)
{
    return marker >= 0xC0 && marker != kMarkerPrefix && !IsRestart(marker);
}

// From the first byte of entropy-coded data to the 0xFF of the marker that ends it, or npos when
// the data runs off the end. Runs of 0xFF are fill bytes before a marker.
std::size_t SkipEntropyData(std::string_view bytes, std::size_t pos)
{
    while (pos < bytes.size()) {
        if (At(bytes, pos) != kMarkerPrefix) {
            ++pos;
            continue;
        }
        if (pos + 1 >= bytes.size())
            return std::string_view::npos;
        const unsigned char next = At(bytes, pos + 1);
        if (next == kMarkerPrefix)
            ++pos;
        else if (EndsEntropyData(next))
            return pos;
        else
            pos += 2;
    }
    return std::string_view::npos;
}

} // namespace

bool IsCompleteJpeg(std::string_view bytes)
{
    if (bytes.size() < 4 || At(bytes, 0) != kMarkerPrefix || At(bytes, 1) != kStartOfImage)
        return false;
    std::size_t pos = 2;
    for (;;) {
        while (pos < bytes.size() && At(bytes, pos) != kMarkerPrefix)
            ++pos;
        while (pos < bytes.size() && At(bytes, pos) == kMarkerPrefix)
            ++pos;
        if (pos >= bytes.size())
            return false;
        const unsigned char marker = At(bytes, pos++);
        if (marker == kEndOfImage)
            return true;
        if (IsStandalone(marker))
            continue;
        if (pos + 2 > bytes.size())
            return false;
        const std::size_t length = (std::size_t{At(bytes, pos)} << 8) | At(bytes, pos + 1);
        if (length < 2)
            return false;
        pos += length;
        if (pos > bytes.size())
            return false;
        if (marker == kStartOfScan) {
            pos = SkipEntropyData(bytes, pos);
            if (pos == std::string_view::npos)
                return false;
        }
    }
}

} // namespace Ombrelic
