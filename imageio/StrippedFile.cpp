#include "imageio/StrippedFile.h"

#include <cstdint>

namespace Ombrelic
{

namespace
{

constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kEndOfImage = 0xD9;

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

bool IsStandalone(unsigned char marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); // TEM, RST0 to RST7
}

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

bool IsChunkType(std::string_view type)
{
    for (const char c : type) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// The pieces one after the other.
std::optional<StrippedFile> Joined(const std::optional<StrippedPieces>& stripped)
{
    if (!stripped)
        return std::nullopt;
    StrippedFile file;
    file.bytes.reserve(stripped->Size());
    for (const std::string_view piece : stripped->pieces)
        file.bytes.append(piece);
    file.nDropped = stripped->nDropped;
    return file;
}

} // namespace

bool KeepsJpegSegment(unsigned char marker, std::string_view payload)
{
    const bool application = marker >= 0xE0 && marker <= 0xEF;
    if (!application && marker != 0xFE)
        return true;
    switch (marker) {
    case 0xE0:
        return StartsWith(payload, std::string_view("JFIF\0", 5));
    case 0xE2:
        return StartsWith(payload, std::string_view("ICC_PROFILE\0", 12));
    case 0xEE:
        return StartsWith(payload, "Adobe");
    default:
        return false;
    }
}

std::optional<StrippedPieces> StripJpegPieces(std::string_view jpeg)
{
    if (jpeg.size() < 4 || static_cast<unsigned char>(jpeg[0]) != 0xFF ||
        static_cast<unsigned char>(jpeg[1]) != 0xD8)
        return std::nullopt;
    StrippedPieces out;
    out.Keep(jpeg.substr(0, 2));
    std::size_t at = 2;
    bool inScan = false; // compressed data follows until the next marker
    for (;;) {
        if (inScan) {
            // Compressed data runs to the first 0xFF that is neither stuffed (0xFF 0x00), a
            // restart marker nor a fill byte.
            const std::size_t start = at;
            for (;;) {
                const std::size_t ff = jpeg.find('\xFF', at);
                if (ff == std::string_view::npos || ff + 1 >= jpeg.size())
                    return std::nullopt;
                const auto next = static_cast<unsigned char>(jpeg[ff + 1]);
                if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                    at = ff + 2;
                } else if (next == 0xFF) {
                    at = ff + 1;
                } else {
                    at = ff;
                    break;
                }
            }
            out.Keep(jpeg.substr(start, at - start));
            inScan = false;
        }
        if (at >= jpeg.size() || static_cast<unsigned char>(jpeg[at]) != 0xFF)
            return std::nullopt;
        while (at < jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF)
            ++at; // fill bytes, left out
        if (at >= jpeg.size())
            return std::nullopt;
        const auto marker = static_cast<unsigned char>(jpeg[at++]);
        // The marker as it stands in the source: its last 0xFF and the marker byte.
        const std::string_view markerBytes = jpeg.substr(at - 2, 2);
        if (marker == kEndOfImage) {
            out.Keep(markerBytes);
            return out;
        }
        if (marker == 0xD8 || marker == 0x00)
            return std::nullopt;
        if (IsStandalone(marker)) {
            out.Keep(markerBytes);
            continue;
        }
        if (at + 2 > jpeg.size())
            return std::nullopt;
        const std::size_t length = BigEndian16(jpeg, at);
        if (length < 2 || at + length > jpeg.size())
            return std::nullopt;
        if (KeepsJpegSegment(marker, jpeg.substr(at + 2, length - 2)))
            out.Keep(jpeg.substr(at - 2, 2 + length));
        else
            ++out.nDropped;
        at += length;
        inScan = marker == kStartOfScan;
    }
}

std::optional<StrippedFile> StripJpegMetadata(std::string_view jpeg)
{
    return Joined(StripJpegPieces(jpeg));
}

bool IsPngMetadataChunk(std::string_view type)
{
    return type == "tEXt" || type == "zTXt" || type == "iTXt" || type == "eXIf" || type == "tIME";
}

std::optional<StrippedPieces> StripPngPieces(std::string_view png)
{
    constexpr std::string_view kSignature("\x89PNG\r\n\x1A\n", 8);
    if (!StartsWith(png, kSignature))
        return std::nullopt;
    StrippedPieces out;
    out.Keep(png.substr(0, kSignature.size()));
    std::size_t at = kSignature.size();
    for (bool first = true;; first = false) {
        if (png.size() - at < 12)
            return std::nullopt;
        const std::uint32_t length = BigEndian32(png, at);
        const std::string_view type = png.substr(at + 4, 4);
        if (length > 0x7FFFFFFFu || png.size() - at - 12 < length || !IsChunkType(type) ||
            (first && type != "IHDR"))
            return std::nullopt;
        const std::size_t whole = std::size_t{12} + length;
        if (IsPngMetadataChunk(type))
            ++out.nDropped;
        else
            out.Keep(png.substr(at, whole));
        at += whole;
        if (type == "IEND")
            return out;
    }
}

std::optional<StrippedFile> StripPngMetadata(std::string_view png)
{
    return Joined(StripPngPieces(png));
}

void StrippedPieces::Keep(std::string_view piece)
{
    if (!pieces.empty() && pieces.back().data() + pieces.back().size() == piece.data())
        pieces.back() = std::string_view(pieces.back().data(), pieces.back().size() + piece.size());
    else
        pieces.push_back(piece);
}

std::size_t StrippedPieces::Size() const
{
    std::size_t size = 0;
    for (const std::string_view piece : pieces)
        size += piece.size();
    return size;
}

} // namespace Ombrelic
