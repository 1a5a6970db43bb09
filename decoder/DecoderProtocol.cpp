/*
 * Turns tag rows into bytes and back, and checks the answers of the helper before their numbers
 * are used. Rows travel as texts that each follow their own length; decoding eats a view from the
 * front and succeeds only when nothing is left over. The checks, one for each kind of answer that
 * carries data, first compare mark, version and status, then bound the fields, and compare sizes
 * with the memory file.
 */
#include "decoder/DecoderProtocol.h"

#include <FreeImage.h>

#include "imageio/MetadataKinds.h"
#include "model/LoadImageFile.h"

namespace Ombrelic::DecoderProtocol
{

namespace
{

// Low byte first, whatever the machine's byte order: 300 (0x12C) goes out as 2C 01 00 00. Only the
// low 32 bits are written, so a text has to be shorter than 4 GiB to come back whole.
void PutLength(std::string& out, std::size_t length)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((length >> shift) & 0xFF));
}

// Moves `in` past the text it returns. When the length is larger than what remains, its four bytes
// are already taken, so a caller has to give up the whole input, as DecodeRows does.
std::optional<std::string> TakeText(std::string_view& in)
{
    if (in.size() < 4)
        return std::nullopt;
    std::uint32_t length = 0;
    // From the highest byte down: 2C 01 00 00 gives 0, 0, 1 and then 0x12C, 300. The cast keeps
    // bytes from 0x80 up from being sign-extended.
    for (std::size_t i = 4; i-- > 0;)
        length = (length << 8) | static_cast<unsigned char>(in[i]);
    in.remove_prefix(4);
    if (length > in.size())
        return std::nullopt;
    std::string text(in.substr(0, length));
    in.remove_prefix(length);
    return text;
}

// Bit depths FreeImage gives each image type that the JPEG and PNG readers produce.
bool IsKnownDepth(std::uint32_t type, std::uint32_t bpp)
{
    switch (type) {
    case FIT_BITMAP:
        return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    case FIT_UINT16:
        return bpp == 16;
    case FIT_RGB16:
        return bpp == 48;
    case FIT_RGBA16:
        return bpp == 64;
    default:
        return false;
    }
}

} // namespace

std::string EncodeRows(const std::vector<MetaTagRow>& rows)
{
    std::string out;
    for (const MetaTagRow& row : rows) {
        PutLength(out, row.strKey.size());
        out += row.strKey;
        PutLength(out, row.strValue.size());
        out += row.strValue;
    }
    return out;
}

std::optional<std::vector<MetaTagRow>> DecodeRows(std::string_view bytes, std::uint32_t count)
{
    std::vector<MetaTagRow> rows;
    // No memory is reserved from `count`: a row takes at least 8 bytes of input, so a count that
    // is too large fails once the bytes run out.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::optional<std::string> key = TakeText(bytes);
        std::optional<std::string> value = key ? TakeText(bytes) : std::nullopt;
        if (!value)
            return std::nullopt;
        rows.push_back({std::move(*key), std::move(*value)});
    }
    if (!bytes.empty())
        return std::nullopt;
    return rows;
}

// For a pitch of 12, a height of 2, 256 colours and neither transparency nor profile, the palette
// starts at 24 and the rows at 24 + 1024 = 1048. IsWellFormed calls this only after the fields
// have passed their bounds.
AnswerLayout LayoutOf(const Answer& answer)
{
    AnswerLayout layout;
    layout.bitsSize = std::uint64_t{answer.pitch} * answer.height;
    layout.palette = layout.bits + layout.bitsSize;
    layout.transparency = layout.palette + std::uint64_t{answer.paletteCount} * 4;
    layout.icc = layout.transparency + answer.transparencyCount;
    layout.rows = layout.icc + answer.iccSize;
    layout.end = layout.rows + answer.rowsSize;
    return layout;
}

bool IsWellFormedFacts(const Answer& answer, std::uint64_t dataSize)
{
    return answer.magic == kMagic && answer.version == kVersion &&
           answer.status == Status::Described && answer.rowCount <= kMaxRowCount &&
           answer.rowsSize <= kMaxRowsSize && answer.bMetaTag <= 1 && answer.rowsSize <= dataSize;
}

bool IsWellFormed(const Answer& answer, std::uint64_t dataSize, bool preview)
{
    if (answer.magic != kMagic || answer.version != kVersion || answer.status != Status::Decoded)
        return false;
    if (!IsKnownDepth(answer.imageType, answer.bpp) ||
        !FitsDecodeBound(answer.width, answer.height, answer.bpp) ||
        answer.pitch != LinePitch(answer.width, answer.bpp))
        return false;
    // Both factors are below 2^32, so the product cannot overflow 64 bits.
    if (preview && std::uint64_t{answer.width} * answer.height > kMaxPreviewPixels)
        return false;
    // 8 bits ask for 1 << 8 = 256 colours, 24 bits for none. The depth check above keeps the shift
    // small.
    const std::uint32_t colours =
        answer.imageType == FIT_BITMAP && answer.bpp <= 8 ? 1u << answer.bpp : 0u;
    if (answer.paletteCount != colours || answer.transparencyCount > 256)
        return false;
    if (answer.iccSize > kMaxIccSize || answer.rowCount > kMaxRowCount ||
        answer.rowsSize > kMaxRowsSize || answer.bMetaTag > 1)
        return false;
    return LayoutOf(answer).end <= dataSize;
}

bool IsWellFormedCopy(const Answer& answer, std::uint64_t dataSize)
{
    if (answer.magic != kMagic || answer.version != kVersion || answer.status != Status::Copied)
        return false;
    const bool hasCopy =
        answer.copyKind == CopyKind::Lossless || answer.copyKind == CopyKind::Reencoded;
    // Without a copy the kind must still be one of the two known ones, so a number outside the
    // enum is refused here.
    if (!hasCopy &&
        ((answer.copyKind != CopyKind::None && answer.copyKind != CopyKind::Unencodable) ||
         answer.copySize != 0))
        return false;
    if (answer.copyKind == CopyKind::Unencodable && answer.bMetaTag != 1)
        return false;
    if (hasCopy && (answer.copySize == 0 || answer.copySize > kMaxImageBytes))
        return false;
    if (answer.rowCount > kMaxRowCount || answer.rowsSize > kMaxRowsSize || answer.bMetaTag > 1 ||
        answer.copyTurned > 1 || (answer.droppedKinds & ~MetadataKind::kAll) != 0)
        return false;
    // Widened first, so that the sum is made in 64 bits and cannot wrap.
    return std::uint64_t{answer.rowsSize} + answer.copySize <= dataSize;
}

} // namespace Ombrelic::DecoderProtocol
