#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Ombrelic
{

// The kinds of metadata a copy leaves out, one bit each, in the order they are named.
namespace MetadataKind
{
constexpr std::uint32_t kExif = 1u << 0;
constexpr std::uint32_t kGps = 1u << 1; // an EXIF block whose first directory points at GPS tags
constexpr std::uint32_t kXmp = 1u << 2;
constexpr std::uint32_t kIptc = 1u << 3;      // IPTC records, in Photoshop resources or raw
constexpr std::uint32_t kPhotoshop = 1u << 4; // Photoshop resources without IPTC records
constexpr std::uint32_t kMpf = 1u << 5;       // multi-picture index (APP2 "MPF")
constexpr std::uint32_t kFlashPix = 1u << 6;  // APP2 "FPXR"
constexpr std::uint32_t kComment = 1u << 7;   // a JPEG comment, a PNG text chunk "Comment"
constexpr std::uint32_t kText = 1u << 8;      // any other PNG text chunk
constexpr std::uint32_t kTime = 1u << 9;      // a PNG tIME chunk
// Any other application segment APPn: bit kMakerApp0 << n.
constexpr std::uint32_t kMakerApp0 = 1u << 10;
constexpr std::uint32_t kAll = (kMakerApp0 << 16) - 1;
} // namespace MetadataKind

// The kinds of a JPEG segment left out of a copy: `marker` the byte after 0xFF (an application
// segment or a comment), `payload` the bytes after its length, or as many of them as the caller
// has (the whole payload, so that an EXIF block's first directory is seen).
std::uint32_t JpegSegmentKinds(unsigned char marker, std::string_view payload);

// The kinds of a PNG chunk left out of a copy: `type` one of those IsPngMetadataChunk names,
// `data` its data or its first bytes (a text chunk's keyword, an eXIf chunk's first directory).
std::uint32_t PngChunkKinds(std::string_view type, std::string_view data);

// How many bytes of a dropped segment's payload or chunk's data JpegSegmentKinds and
// PngChunkKinds need to see: a JPEG APP1 EXIF block whole (at most a segment), else the start.
constexpr std::size_t kKindsHead = 80;
constexpr std::size_t kLongestExifLook = 65535;

// The names of the kinds, in the order of their bits: "EXIF", "GPS", "XMP", "IPTC",
// "Photoshop", "MPF", "FlashPix", "comment", "text", "time", "maker APP0" to "maker APP15".
std::vector<std::string> MetadataKindNames(std::uint32_t kinds);

// The kinds the walkers leave out of a copy of the JPEG or PNG file at `path`; nothing when it
// cannot be read or the walkers refuse it.
std::optional<std::uint32_t> MetadataKindsOfFile(const std::string& path);

} // namespace Ombrelic
