#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/MetaTagRow.h"

namespace Ombrelic::DecoderProtocol
{

// What the program and its decoder helper say to each other over a sequenced-packet socket.
// Every message is one fixed-size packet with at most one descriptor attached:
// - the helper says Ready once it is inside its sandbox; the kernel tells the program which
//   process sent it (the program's end passes credentials);
// - the program sends a Request with the descriptor of the bytes to decode (a picked file
//   opened for reading, or a sealed memory file holding downloaded bytes);
// - the helper sends an Answer, and for a decoded picture the memory file of the request's slot,
//   which holds, one after the other, the pixel lines (pitch x height bytes), the palette (4 bytes
//   a colour), the transparency table, the ICC profile and the encoded tag rows;
// - to a request for a copy without metadata (Task::CopyWithoutMetadata) it answers Copied, with
//   no pixels: the memory file holds the encoded tag rows and then the copy's bytes; to a request
//   for a decoded copy (Task::Reencode) the same, the copy encoded in the request's format.
// The helper is not trusted: the program checks every field before it uses it.

constexpr std::uint32_t kMagic = 0x444D424F; // "OBMD"
constexpr std::uint32_t kVersion = 5;

// Described: the answer to a request for facts; only the mark and the rows are set, and the
// memory file holds the encoded rows from its start.
enum class Status : std::uint32_t { Decoded = 1, Refused = 2, Copied = 3, Described = 4 };

enum class Task : std::uint32_t {
    Decode = 0,
    // The file's bytes without their metadata segments or chunks, turned upright, with the
    // source's presence mark and tag rows; the pixels are not answered.
    CopyWithoutMetadata = 1,
    // Only the mark and the rows of a picked file (DecodeFactsBytes), answered Described.
    Facts = 2,
    // The file decoded as for Decode, its metadata left out and the picture encoded again in the
    // request's format at that format's defaults; answered Copied, without the pixels. A marked
    // picture of more than kLargestPictureEncodedInHelper bytes of pixels is answered Decoded
    // instead, for the program to encode, so that the wait for the answer covers only decoding.
    Reencode = 3,
};

// How a Copied answer's copy was made.
enum class CopyKind : std::uint32_t {
    None = 0,      // the source carries no metadata: no copy
    Lossless = 1,  // the source's compressed data, untouched or turned by a lossless transform
    Reencoded = 2, // turned and encoded again, or decoded and encoded again (Task::Reencode)
    // Task::Reencode only: the picture carries metadata but the request's format cannot take
    // it (its depth, or a format that cannot be written): no copy.
    Unencodable = 3,
};

struct Ready {
    std::uint32_t magic = kMagic;
    std::uint32_t version = kVersion;
};

struct Request {
    std::uint32_t magic = kMagic;
    std::uint32_t version = kVersion;
    std::uint32_t slot = 0; // which of the helper's answer files to answer in
    // 0 for a whole picture; else a search preview shown this many pixels across, decoded with
    // DecodePreviewBytes and answered without tag rows.
    std::uint32_t previewSide = 0;
    Task task = Task::Decode;
    std::uint32_t format = 0; // Task::Reencode: the copy's FREE_IMAGE_FORMAT
};

// Processor time a helper may use in its whole life, in seconds. Its limit is set to this once
// and for good; the program replaces a helper that has used half of it at the next moment it
// has nothing to do, so an honest helper never reaches it.
constexpr unsigned kHelperCpuSeconds = 600;

// The helper keeps this many answer files, so that the program can take in one answer while
// the helper writes the next.
constexpr std::uint32_t kAnswerSlots = 2;

struct Answer {
    std::uint32_t magic = kMagic;
    std::uint32_t version = kVersion;
    Status status = Status::Refused;
    // FreeImage's view of the bitmap.
    std::uint32_t imageType = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bpp = 0;
    std::uint32_t pitch = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t paletteCount = 0;
    std::uint32_t transparencyCount = 0;
    std::uint32_t transparent = 0;
    std::uint32_t hasBackground = 0;
    std::uint32_t background = 0; // blue, green, red, reserved bytes of the RGBQUAD, low first
    std::uint32_t dotsPerMeterX = 0;
    std::uint32_t dotsPerMeterY = 0;
    std::uint32_t iccFlags = 0;
    std::uint32_t iccSize = 0;
    // What the pages show of the metadata.
    std::uint32_t bMetaTag = 0;
    std::uint32_t rowCount = 0;
    std::uint32_t rowsSize = 0;
    // A Copied answer: width and height are the picture's, upright; no other bitmap field counts.
    CopyKind copyKind = CopyKind::None;
    std::uint32_t copySize = 0;
    std::uint32_t copyTurned = 0;   // 1 when the copy was turned upright
    std::uint32_t droppedCount = 0; // metadata segments or chunks left out of the copy
    std::uint32_t droppedKinds = 0; // what they were (MetadataKind bits)
};

// Up to this many bytes of pixels (a 44-megapixel photo at 24 bits) a decoded copy is encoded by
// the helper, which then spends at most a few seconds on it; a larger picture's encoding (a PNG of
// the largest picture takes longer than decoding it) could outlast the wait for the answer.
constexpr std::uint64_t kLargestPictureEncodedInHelper = std::uint64_t{128} << 20;

// Bounds of the parts of an answer beyond the pixels.
constexpr std::uint32_t kMaxIccSize = 16u << 20;
constexpr std::uint32_t kMaxRowCount = 1u << 16;
constexpr std::uint32_t kMaxRowsSize = 16u << 20;

// Tag rows as bytes: for each row, the key's length (4 bytes, little end first), the key, the
// value's length and the value.
std::string EncodeRows(const std::vector<MetaTagRow>& rows);
// The rows back, or nothing when the bytes do not hold exactly `count` well-formed rows.
std::optional<std::vector<MetaTagRow>> DecodeRows(std::string_view bytes, std::uint32_t count);

// Whether a Decoded answer describes a bitmap the program can rebuild within its bounds:
// a known image type with one of its bit depths, a size within the decode bound (the one the
// helper decodes within, FitsDecodeBound), and for a preview within kMaxPreviewPixels, the pitch
// FreeImage would give it, a palette exactly as large as the bit depth asks, a transparency
// table of at most 256 entries and parts within their bounds. `dataSize` is the size of the
// memory file that came with it, which must hold every part.
bool IsWellFormed(const Answer& answer, std::uint64_t dataSize, bool preview = false);

// Whether a Described answer holds the mark and rows within their bounds, and the memory file
// (of `dataSize` bytes) the encoded rows.
bool IsWellFormedFacts(const Answer& answer, std::uint64_t dataSize);

// Offsets in the memory file, valid for a well-formed answer.
struct AnswerLayout {
    std::uint64_t bits = 0;
    std::uint64_t bitsSize = 0;
    std::uint64_t palette = 0;
    std::uint64_t transparency = 0;
    std::uint64_t icc = 0;
    std::uint64_t rows = 0;
    std::uint64_t end = 0;
};
AnswerLayout LayoutOf(const Answer& answer);

// Whether a Copied answer fits its bounds: a known kind with a copy (none for CopyKind::None and
// CopyKind::Unencodable, which is only for a marked picture; no larger than kMaxImageBytes), tag
// rows within theirs, only known kinds of dropped metadata, and a memory file of `dataSize` bytes
// that holds the rows and then the copy.
bool IsWellFormedCopy(const Answer& answer, std::uint64_t dataSize);

} // namespace Ombrelic::DecoderProtocol
