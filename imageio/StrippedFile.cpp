/*
 * Removes metadata from JPEG and PNG data without decoding a pixel: a walk over the marker
 * segments or chunks notes which byte ranges stay. Each walk is a template over its source, so a
 * file window and bytes in memory go through the same code. It fills a StrippedPieces, and the
 * functions that return a StrippedFile then let Joined copy those ranges out of the same bytes.
 * Damage makes stripping return nothing, while counting scans uses what the JPEG walk had gathered
 * up to that point.
 */
#include "imageio/StrippedFile.h"

#include "imageio/MetadataKinds.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Ombrelic
{

namespace
{

constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kEndOfImage = 0xD9;

bool StartsWith(std::string_view text, std::string_view start)
{
    // substr stops at the end of a shorter text, so a 3-byte payload compares unequal instead of
    // being read past its end.
    return text.substr(0, start.size()) == start;
}

bool IsStandalone(unsigned char marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); // TEM, RST0 to RST7
}

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // The caller makes sure four bytes are there. 00 00 01 02 gives 258; without the cast, a byte
    // from 0x80 up would spread its sign over the higher bits where char is signed.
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

// The pieces of `source` one after the other.
std::optional<StrippedFile> Joined(std::string_view source,
                                   const std::optional<StrippedPieces>& stripped)
{
    if (!stripped)
        return std::nullopt;
    StrippedFile file;
    file.bytes.reserve(stripped->Size());
    // The offsets must come from this same source: substr throws when one lies past its end.
    for (const SourceRange piece : stripped->pieces)
        file.bytes.append(source.substr(piece.offset, piece.size));
    file.nDropped = stripped->nDropped;
    file.kinds = stripped->kinds;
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
        // The length is spelled out so that the closing zero byte takes part in the comparison; a
        // view made from the bare literal would end before it and also accept "JFIFX".
        return StartsWith(payload, std::string_view("JFIF\0", 5));
    case 0xE2:
        return StartsWith(payload, std::string_view("ICC_PROFILE\0", 12));
    case 0xEE:
        return StartsWith(payload, "Adobe");
    // Comments (0xFE) end up here too, with every application segment not named above.
    default:
        return false;
    }
}

namespace
{

// The longest start of an application segment's payload that KeepsJpegSegment looks at.
constexpr std::size_t kLongestSignature = 12;

// Walks the JPEG into `out`; true when it reaches the end marker. `out` counts the scans met on
// the way even when the walk stops short; the walk stops when they pass `mostScans`.
template <typename Source> bool WalkJpeg(Source& jpeg, StrippedPieces& out, unsigned mostScans)
{
    const std::size_t size = jpeg.Size();
    const std::optional<std::string_view> start = jpeg.Bytes(0, 2);
    if (size < 4 || !start || *start != "\xFF\xD8")
        return false;
    out.Keep(0, 2);
    std::size_t at = 2;
    bool inScan = false; // compressed data follows until the next marker
    for (;;) {
        if (inScan) {
            // Compressed data runs to the first 0xFF that is neither stuffed (0xFF 0x00), a
            // restart marker nor a fill byte.
            const std::size_t begin = at;
            for (;;) {
                // With 12 FF 00 34 FF D9 the first find is a stuffed byte and the search goes on
                // at 34; the second is a real marker, so four bytes are kept and `at` rests on the
                // last 0xFF.
                const std::optional<std::size_t> ff = jpeg.Find('\xFF', at);
                if (!ff)
                    return false;
                const std::optional<unsigned char> next = jpeg.Byte(*ff + 1);
                if (!next)
                    return false;
                if (*next == 0x00 || (*next >= 0xD0 && *next <= 0xD7)) {
                    at = *ff + 2;
                } else if (*next == 0xFF) {
                    // Moves on by one only, since the second 0xFF may itself begin the marker. The
                    // first one stays in the kept data.
                    at = *ff + 1;
                } else {
                    at = *ff;
                    break;
                }
            }
            out.Keep(begin, at - begin);
            inScan = false;
        }
        // An empty result, past the end of the source, is also unequal to 0xFF and ends the walk
        // here.
        if (jpeg.Byte(at) != 0xFF)
            return false;
        while (jpeg.Byte(at) == 0xFF)
            ++at; // fill bytes, left out
        // From here `at` is just behind the marker byte. For FF FF E1 at 100 to 102 it becomes
        // 103, so at - 2 is 101, the last 0xFF.
        const std::optional<unsigned char> marker = jpeg.Byte(at++);
        if (!marker)
            return false;
        // The marker as it stands in the source: its last 0xFF and the marker byte.
        if (*marker == kEndOfImage) {
            out.Keep(at - 2, 2);
            return true;
        }
        // A second start marker, or a stuffed byte outside compressed data, means the segments no
        // longer line up.
        if (*marker == 0xD8 || *marker == 0x00)
            return false;
        if (IsStandalone(*marker)) {
            out.Keep(at - 2, 2);
            continue;
        }
        const std::optional<std::string_view> lengthBytes = jpeg.Bytes(at, 2);
        if (!lengthBytes)
            return false;
        const std::size_t length = BigEndian16(*lengthBytes, 0);
        // The length counts its own two bytes, so less than 2 is impossible. Both bytes were just
        // read, so size - at cannot wrap around.
        if (length < 2 || length > size - at)
            return false;
        const std::optional<std::string_view> signature =
            jpeg.Bytes(at + 2, std::min(length - 2, kLongestSignature));
        if (!signature)
            return false;
        if (KeepsJpegSegment(*marker, *signature)) {
            // A length of 16 means 14 payload bytes and 18 bytes kept, the marker's two included.
            out.Keep(at - 2, 2 + length);
        } else {
            ++out.nDropped;
            // What it was, from its whole payload (an EXIF block's directory, Photoshop
            // resources): a segment is never longer than a view.
            const std::optional<std::string_view> payload = jpeg.Bytes(at + 2, length - 2);
            if (!payload)
                return false;
            out.kinds |= JpegSegmentKinds(*marker, *payload);
        }
        at += length;
        inScan = *marker == kStartOfScan;
        // The scan that breaks the limit is counted before the walk stops, so a limit of 500 can
        // give 501.
        if (inScan && ++out.nScans > mostScans)
            return false;
    }
}

template <typename Source> std::optional<StrippedPieces> StripJpeg(Source& jpeg)
{
    StrippedPieces out;
    // No unsigned count can exceed this limit, so stripping never stops because of the number of
    // scans.
    if (!WalkJpeg(jpeg, out, std::numeric_limits<unsigned>::max()))
        return std::nullopt;
    return out;
}

template <typename Source> unsigned ScanCount(Source& jpeg, unsigned most)
{
    StrippedPieces out;
    // The result is ignored on purpose: a false return still leaves the scans met so far in `out`.
    WalkJpeg(jpeg, out, most);
    return out.nScans;
}

} // namespace

std::optional<StrippedPieces> StripJpegPieces(FileWindow& jpeg)
{
    return StripJpeg(jpeg);
}

std::optional<StrippedPieces> StripJpegPieces(std::string_view jpeg)
{
    MemoryBytes bytes(jpeg);
    return StripJpeg(bytes);
}

unsigned CountJpegScans(FileWindow& jpeg, unsigned most)
{
    return ScanCount(jpeg, most);
}

unsigned CountJpegScans(std::string_view jpeg, unsigned most)
{
    MemoryBytes bytes(jpeg);
    return ScanCount(bytes, most);
}

bool HasTooManyScans(std::string_view bytes)
{
    // The default limit ends the walk at kMaxJpegScans + 1, just enough to answer this without
    // reading the remaining scans.
    return CountJpegScans(bytes) > kMaxJpegScans;
}

std::optional<StrippedFile> StripJpegMetadata(std::string_view jpeg)
{
    return Joined(jpeg, StripJpegPieces(jpeg));
}

bool IsPngMetadataChunk(std::string_view type)
{
    return type == "tEXt" || type == "zTXt" || type == "iTXt" || type == "eXIf" || type == "tIME";
}

namespace
{

template <typename Source> std::optional<StrippedPieces> StripPng(Source& png)
{
    constexpr std::string_view kSignature("\x89PNG\r\n\x1A\n", 8);
    if (png.Bytes(0, kSignature.size()) != kSignature)
        return std::nullopt;
    StrippedPieces out;
    out.Keep(0, kSignature.size());
    const std::size_t size = png.Size();
    std::size_t at = kSignature.size();
    for (bool first = true;; first = false) {
        const std::optional<std::string_view> head = png.Bytes(at, 8);
        // 12 is the size of an empty chunk: length, type and CRC, four bytes each. The eight bytes
        // of the head are known to exist before size - at is taken.
        if (!head || size - at < 12)
            return std::nullopt;
        const std::uint32_t length = BigEndian32(*head, 0);
        const std::string_view type = head->substr(4, 4);
        if (length > 0x7FFFFFFFu || size - at - 12 < length || !IsChunkType(type) ||
            (first && type != "IHDR"))
            return std::nullopt;
        // An IHDR with 13 data bytes takes 25; it starts at 8, so the next chunk is looked for at
        // 33.
        const std::size_t whole = std::size_t{12} + length;
        if (IsPngMetadataChunk(type)) {
            ++out.nDropped;
            // What it was, from its first bytes: a text chunk's keyword, an eXIf chunk's first
            // directory.
            const std::size_t look =
                std::min<std::size_t>(length, type == "eXIf" ? kLongestExifLook : kKindsHead);
            const std::optional<std::string_view> data = png.Bytes(at + 8, look);
            if (!data)
                return std::nullopt;
            out.kinds |= PngChunkKinds(type, *data);
        } else {
            // A chunk's CRC covers only its own type and data, so it stays valid when neighbouring
            // chunks are dropped.
            out.Keep(at, whole);
        }
        at += whole;
        // IEND was kept just above, and whatever follows it is never reached. A source that ends
        // without it fails at the next head.
        if (type == "IEND")
            return out;
    }
}

} // namespace

std::optional<StrippedPieces> StripPngPieces(FileWindow& png)
{
    return StripPng(png);
}

std::optional<StrippedPieces> StripPngPieces(std::string_view png)
{
    MemoryBytes bytes(png);
    return StripPng(bytes);
}

std::optional<StrippedFile> StripPngMetadata(std::string_view png)
{
    return Joined(png, StripPngPieces(png));
}

// Calls must come in rising order without overlap, as only the last range is compared. Keep(0, 2)
// and Keep(2, 18) make one range of 20 bytes; after a dropped segment of 100 bytes, Keep(120, 50)
// opens a second.
void StrippedPieces::Keep(std::size_t offset, std::size_t size)
{
    if (!pieces.empty() && pieces.back().offset + pieces.back().size == offset)
        pieces.back().size += size;
    else
        pieces.push_back({offset, size});
}

std::size_t StrippedPieces::Size() const
{
    std::size_t size = 0;
    for (const SourceRange piece : pieces)
        size += piece.size;
    return size;
}

} // namespace Ombrelic
