/*
 * Answers one request: reads the input descriptor, decodes it, writes the results into the shared
 * file and sends one packet with that file's descriptor. The packet's fields say how large the
 * parts are, and the reader finds the parts by those sizes alone, so fields and writes have to
 * agree. Input that cannot be read, decoded or written out becomes a default Answer, whose status
 * is Refused, without a descriptor. The functions that send return whether the packet went out,
 * not whether decoding worked.
 */
#include "decoder/HelperAnswer.h"

#include <unistd.h>

#include <cstring>
#include <optional>
#include <string_view>

#include "decoder/DecoderMessages.h"
#include "decoder/DecoderProtocol.h"
#include "decoder/InProcessDecoder.h"
#include "decoder/SharedAnswerFile.h"
#include "decoder/UprightBitmap.h"
#include "imageio/StrippedFile.h"
#include "model/LoadImageFile.h"
#include "model/MetaTagPresence.h"

namespace Ombrelic
{

namespace
{

using DecoderProtocol::Answer;

// Fills the answer's fields and writes the parts into the shared file.
bool DescribeBitmap(FIBITMAP* bitmap, bool preview, Answer& answer, SharedAnswerFile& file)
{
    // A preview gets an empty list, which encodes to no bytes, so rowCount and rowsSize come out
    // as 0.
    const std::vector<MetaTagRow> rows = preview ? std::vector<MetaTagRow>{} : ExifTagRows(bitmap);
    const std::string encodedRows = DecoderProtocol::EncodeRows(rows);
    FIICCPROFILE* icc = FreeImage_GetICCProfile(bitmap);
    // A profile without data counts as empty, so that the size in the answer matches what is
    // written below.
    const std::uint32_t iccSize = icc != nullptr && icc->data != nullptr ? icc->size : 0;
    RGBQUAD background{};

    answer.status = DecoderProtocol::Status::Decoded;
    answer.imageType = FreeImage_GetImageType(bitmap);
    answer.width = FreeImage_GetWidth(bitmap);
    answer.height = FreeImage_GetHeight(bitmap);
    answer.bpp = FreeImage_GetBPP(bitmap);
    answer.pitch = FreeImage_GetPitch(bitmap);
    answer.redMask = FreeImage_GetRedMask(bitmap);
    answer.greenMask = FreeImage_GetGreenMask(bitmap);
    answer.blueMask = FreeImage_GetBlueMask(bitmap);
    answer.paletteCount =
        FreeImage_GetPalette(bitmap) != nullptr ? FreeImage_GetColorsUsed(bitmap) : 0;
    answer.transparencyCount = FreeImage_GetTransparencyCount(bitmap);
    answer.transparent = FreeImage_IsTransparent(bitmap) ? 1 : 0;
    answer.hasBackground = FreeImage_GetBackgroundColor(bitmap, &background) ? 1 : 0;
    std::memcpy(&answer.background, &background, sizeof background);
    answer.dotsPerMeterX = FreeImage_GetDotsPerMeterX(bitmap);
    answer.dotsPerMeterY = FreeImage_GetDotsPerMeterY(bitmap);
    answer.iccFlags = icc != nullptr ? icc->flags : 0;
    answer.iccSize = iccSize;
    answer.bMetaTag = preview ? 0 : static_cast<std::uint32_t>(HasMetaTag(bitmap));
    answer.rowCount = static_cast<std::uint32_t>(rows.size());
    answer.rowsSize = static_cast<std::uint32_t>(encodedRows.size());

    // The order must stay that of LayoutOf: pixels, palette, transparency, profile, rows. Each
    // part starts where the one before ended, so swapping two of them would make the reader take
    // one for the other.
    AnswerParts parts(file);
    // bitsSize comes from pitch and height, so both must be set in the answer before this call.
    parts.Put(FreeImage_GetBits(bitmap), DecoderProtocol::LayoutOf(answer).bitsSize);
    parts.Put(FreeImage_GetPalette(bitmap), std::size_t{answer.paletteCount} * 4);
    parts.Put(FreeImage_GetTransparencyTable(bitmap), answer.transparencyCount);
    parts.Put(iccSize != 0 ? icc->data : nullptr, iccSize);
    parts.Put(encodedRows.data(), encodedRows.size());
    return parts.Ok();
}

} // namespace

bool AnswerFactsRequest(int socket, int input, SharedAnswerFile& file)
{
    Answer answer;
    bool described = false;
    if (std::optional<std::string> bytes = ReadRequestInput(input)) {
        const FreeImageBitmap bitmap = DecodeFactsBytes(*bytes);
        if (const std::optional<PictureFacts> facts = FactsOf(bitmap.get())) {
            const std::string encodedRows = DecoderProtocol::EncodeRows(facts->exifRows);
            answer.status = DecoderProtocol::Status::Described;
            answer.bMetaTag = static_cast<std::uint32_t>(facts->bMetaTag);
            answer.rowCount = static_cast<std::uint32_t>(facts->exifRows.size());
            answer.rowsSize = static_cast<std::uint32_t>(encodedRows.size());
            AnswerParts parts(file);
            // The rows are the only part here and so start at offset 0, where RebuildFacts reads
            // them.
            parts.Put(encodedRows.data(), encodedRows.size());
            described = parts.Ok();
            // Wipes the mark and sizes already filled in and brings the status back to Refused.
            if (!described)
                answer = Answer{};
        }
    }
    return SendPacket(socket, &answer, sizeof answer, described ? file.Fd() : -1);
}

// After a failed write nothing more is written, and Ok stays false for good, so callers need to
// ask only once at the end. An empty part never reaches the file, which is why `data` may be null
// with a size of 0. Parts of 24, 1024, 0 and 50 bytes have their data written at 0, 24 and 1048.
void AnswerParts::Put(const void* data, std::size_t size)
{
    if (size != 0)
        m_ok = m_ok && m_file.Write(m_at, data, size);
    m_at += size;
}

std::optional<std::string> ReadRequestInput(int input)
{
    const off_t size = lseek(input, 0, SEEK_END);
    // Input that cannot be seeked, such as a pipe, has no size to take and gives nothing.
    if (size < 0)
        return std::nullopt;
    std::optional<std::string> bytes = ReadFileStart(input, static_cast<std::uint64_t>(size));
    if (bytes && HasTooManyScans(*bytes))
        return std::nullopt;
    return bytes;
}

bool AnswerDecodeRequest(int socket, int input, unsigned previewSide, SharedAnswerFile& file)
{
    std::optional<std::string> bytes = ReadRequestInput(input);
    if (bytes) {
        // Every page and the command line get the picture as it is shown: upright.
        const FreeImageBitmap bitmap = UprightBitmap(
            previewSide != 0 ? DecodePreviewBytes(*bytes, previewSide) : DecodeImageBytes(*bytes));
        bytes.reset(); // the encoded bytes are not needed past decoding
        if (bitmap)
            return AnswerDecodedBitmap(socket, bitmap.get(), file, previewSide != 0);
    }
    // Reached both when the input gave no bytes and when decoding gave no bitmap; the program is
    // told the same in either case.
    const Answer refused;
    return SendPacket(socket, &refused, sizeof refused, -1);
}

// The bitmap stays the caller's: it is read here and not released. The descriptor goes along only
// when every part was written, so a partly filled file is not handed over.
bool AnswerDecodedBitmap(int socket, FIBITMAP* bitmap, SharedAnswerFile& file, bool preview)
{
    Answer answer;
    const bool described = DescribeBitmap(bitmap, preview, answer, file);
    if (!described)
        answer = Answer{};
    return SendPacket(socket, &answer, sizeof answer, described ? file.Fd() : -1);
}

} // namespace Ombrelic
