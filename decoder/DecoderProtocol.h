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
// - the program sends a Request with the descriptor of the bytes to decode (a picked file
//   opened for reading, or a sealed memory file holding downloaded bytes);
// - the helper sends an Answer, and for a decoded picture the memory file of the request's slot,
//   which holds, one after the other, the pixel lines (pitch x height bytes), the palette (4 bytes
//   a colour), the transparency table, the ICC profile and the encoded tag rows.
// The helper is not trusted: the program checks every field before it uses it.

constexpr std::uint32_t kMagic = 0x444D424F; // "OBMD"
constexpr std::uint32_t kVersion = 1;

enum class Status : std::uint32_t { Decoded = 1, Refused = 2 };

struct Request {
    std::uint32_t magic = kMagic;
    std::uint32_t version = kVersion;
    std::uint32_t slot = 0; // which of the helper's answer files to answer in
};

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
};

// Bounds of the parts of an answer beyond the pixels.
constexpr std::uint32_t kMaxIccSize = 16u << 20;
constexpr std::uint32_t kMaxRowCount = 1u << 16;
constexpr std::uint32_t kMaxRowsSize = 16u << 20;

// Tag rows as bytes: for each row, the key's length (4 bytes, little end first), the key, the
// value's length and the value.
std::string EncodeRows(const std::vector<MetaTagRow>& rows);
// The rows back, or nothing when the bytes do not hold exactly `count` well-formed rows.
std::optional<std::vector<MetaTagRow>> DecodeRows(std::string_view bytes, std::uint32_t count);

// Bytes of one line of pixels as FreeImage lays them out: rounded up to whole 4-byte words.
std::uint64_t LinePitch(std::uint64_t width, std::uint64_t bpp);

// Whether a Decoded answer describes a bitmap the program can rebuild within its bounds:
// a known image type with one of its bit depths, a size within the decode bound, the pitch
// FreeImage would give it, a palette exactly as large as the bit depth asks, a transparency
// table of at most 256 entries and parts within their bounds. `dataSize` is the size of the
// memory file that came with it, which must hold every part.
bool IsWellFormed(const Answer& answer, std::uint64_t dataSize);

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

} // namespace Ombrelic::DecoderProtocol
