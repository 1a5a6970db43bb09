#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imageio/ByteSource.h"

namespace Ombrelic
{

// A picture file's bytes with its metadata segments or chunks left out.
struct StrippedFile {
    std::string bytes;
    unsigned nDropped = 0;   // segments or chunks left out
    std::uint32_t kinds = 0; // what they were (MetadataKind bits)
};

// A run of a source's bytes.
struct SourceRange {
    std::size_t offset = 0;
    std::size_t size = 0;

    bool operator==(const SourceRange&) const = default;
};

// The same, as the ranges of the source that stay, in order, ranges that follow each other there
// joined into one.
struct StrippedPieces {
    std::vector<SourceRange> pieces;
    unsigned nDropped = 0;
    std::uint32_t kinds = 0; // what the dropped ones were (MetadataKind bits)
    unsigned nScans = 0;     // a JPEG's scans (SOS segments)

    void Keep(std::size_t offset, std::size_t size);
    std::size_t Size() const;
};

// The most scans a JPEG may have to be decoded: a progressive JPEG needs about ten, and every
// scan more costs a pass over the whole picture, so that a few hundred kilobytes of repeated
// scans would take minutes.
constexpr unsigned kMaxJpegScans = 500;

// Whether a JPEG segment with this marker (the byte after 0xFF) and payload (the bytes after
// its length) is kept in a copy without metadata. Every segment that is not an application
// segment (APP0 to APP15) or a comment is kept; of those only the ones a decoder needs for the
// colours: APP0 JFIF, APP2 ICC_PROFILE (each chunk of the profile) and APP14 Adobe.
bool KeepsJpegSegment(unsigned char marker, std::string_view payload);

// The JPEG from its start marker to its end marker, segments that KeepsJpegSegment refuses left
// out, everything else (the compressed data among it) byte for byte; bytes after the end marker
// (appended pictures and trailers) are left out too. Nothing when the bytes are not a JPEG whose
// segments all fit and that reaches its end marker.
std::optional<StrippedFile> StripJpegMetadata(std::string_view jpeg);
std::optional<StrippedPieces> StripJpegPieces(std::string_view jpeg);
std::optional<StrippedPieces> StripJpegPieces(FileWindow& jpeg);

// The scans (SOS segments) the same walk meets before it ends, reaches damage or counts one more
// than `most`: a JPEG that walks no further still counts the scans before the damage.
unsigned CountJpegScans(std::string_view jpeg, unsigned most = kMaxJpegScans);
unsigned CountJpegScans(FileWindow& jpeg, unsigned most = kMaxJpegScans);
// Whether the bytes start as a JPEG and hold more than kMaxJpegScans scans.
bool HasTooManyScans(std::string_view bytes);

// The whole segments (marker, length, payload) of the JPEG before its first scan that `keep`
// takes, one after the other.
template <typename Keep> std::string JpegSegmentsBeforeScan(std::string_view jpeg, Keep keep);

// Whether a PNG chunk of this type carries metadata: tEXt, zTXt, iTXt, eXIf and tIME.
bool IsPngMetadataChunk(std::string_view type);

// The PNG from its signature to its IEND chunk, metadata chunks left out, every other chunk byte
// for byte (its length, type, data and CRC). Nothing when the bytes are not a PNG that starts
// with IHDR, whose chunks all fit and that reaches IEND.
std::optional<StrippedFile> StripPngMetadata(std::string_view png);
std::optional<StrippedPieces> StripPngPieces(std::string_view png);
std::optional<StrippedPieces> StripPngPieces(FileWindow& png);

// The big-endian 16-bit number at `at` (a JPEG segment's length), which the caller checked is
// there.
inline std::size_t BigEndian16(std::string_view bytes, std::size_t at)
{
    return (static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])) << 8) |
           static_cast<unsigned char>(bytes[at + 1]);
}

template <typename Keep> std::string JpegSegmentsBeforeScan(std::string_view jpeg, Keep keep)
{
    std::string kept;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        const std::size_t length = BigEndian16(jpeg, at + 2);
        if (marker == 0xDA || length < 2 || at + 2 + length > jpeg.size())
            break;
        if (keep(marker, jpeg.substr(at + 4, length - 2)))
            kept.append(jpeg.substr(at, 2 + length));
        at += 2 + length;
    }
    return kept;
}

} // namespace Ombrelic
