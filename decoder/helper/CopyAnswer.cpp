/*
 * Answers two kinds of copy request inside the helper: it reads the input, makes a FileCopy, puts
 * the tag rows and then the encoded copy in the shared file, and sends a packet that gives their
 * sizes. A plain copy request cuts the metadata out of the JPEG or PNG bytes, while a re-encode
 * request decodes the picture and encodes it straight into the file. A picture too large to encode
 * here goes back as a decoded bitmap; the other answers pass through SendCopied, which turns an
 * incomplete or ill-formed one into a refusal.
 */
#include "CopyAnswer.h"

#include <algorithm>
#include <cstdint>

#include <FreeImage.h>

#include "AnswerFileStream.h"
#include "JpegTurn.h"
#include "decoder/DecoderMessages.h"
#include "decoder/DecoderProtocol.h"
#include "decoder/HelperAnswer.h"
#include "decoder/InProcessDecoder.h"
#include "decoder/ReencodedCopy.h"
#include "decoder/UprightBitmap.h"
#include "imageio/SaveCleanImage.h"
#include "imageio/StripMetadata.h"
#include "imageio/StrippedFile.h"
#include "model/FreeImageBitmap.h"
#include "model/LoadImageFile.h"
#include "model/MetaTagPresence.h"

namespace OmbrelicHelper
{

namespace
{

namespace Protocol = Ombrelic::DecoderProtocol;

// FreeImage reads from the given buffer without copying it, so `bytes` must outlive the returned
// handle and stay unchanged. The caller bounds the size first, which keeps the cast to DWORD from
// cutting it short.
Ombrelic::FreeImageMemory OpenMemory(std::string& bytes)
{
    return Ombrelic::FreeImageMemory(FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes.data()),
                                                          static_cast<DWORD>(bytes.size())));
}

} // namespace

std::optional<Ombrelic::FileCopy> MakeCopyWithoutMetadata(std::string& bytes)
{
    if (bytes.empty() || bytes.size() > Ombrelic::kMaxImageBytes)
        return std::nullopt;
    const Ombrelic::FreeImageMemory memory = OpenMemory(bytes);
    if (!memory)
        return std::nullopt;
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
    if (format != FIF_JPEG && format != FIF_PNG)
        return std::nullopt;
    // Loading starts at the stream's current position, so it is put back to the start after the
    // type check.
    FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
    // The header and the metadata, not the pixels.
    const Ombrelic::FreeImageBitmap header(
        FreeImage_LoadFromMemory(format, memory.get(), FIF_LOAD_NOPIXELS));
    if (!header)
        return std::nullopt;
    const unsigned width = FreeImage_GetWidth(header.get());
    const unsigned height = FreeImage_GetHeight(header.get());
    // Judged on the size the header declares, so an oversized picture is refused before its
    // segments are walked or its pixels turned.
    if (!Ombrelic::FitsDecodeBound(width, height, FreeImage_GetBPP(header.get())))
        return std::nullopt;

    // The walk refuses a file that stops short of its end marker or last chunk, as the decoder
    // refuses an incomplete JPEG.
    std::optional<Ombrelic::StrippedFile> stripped =
        format == FIF_JPEG ? Ombrelic::StripJpegMetadata(bytes) : Ombrelic::StripPngMetadata(bytes);
    if (!stripped)
        return std::nullopt;
    Ombrelic::FileCopy copy;
    copy.exifRows = Ombrelic::ExifTagRows(header.get());
    // Either sign is enough: a file in which the library finds no tag but the walk dropped two
    // segments still counts as carrying metadata.
    copy.bMetaTag = Ombrelic::HasMetaTag(header.get()) != 0 || stripped->nDropped != 0 ? 1 : 0;
    copy.nDropped = stripped->nDropped;
    copy.droppedKinds = stripped->kinds;
    // Only a JPEG is turned; a PNG counts as upright whatever its tags say.
    const int orientation = format == FIF_JPEG ? Ombrelic::ExifOrientation(header.get()) : 1;
    // Orientations 5 to 8 include a quarter turn, so the sides swap: 4000 x 3000 stored with
    // Orientation 6 is reported as 3000 x 4000.
    copy.width = orientation >= 5 ? height : width;
    copy.height = orientation >= 5 ? width : height;
    if (copy.bMetaTag == 0)
        return copy;
    // The Orientation goes with the metadata, so the stripped bytes can serve as the copy only
    // when they already stand upright; otherwise the pixels themselves have to be turned.
    if (orientation == 1) {
        copy.bytes = std::move(stripped->bytes);
        return copy;
    }
    std::optional<TurnedJpeg> turned = TurnJpeg(stripped->bytes, orientation);
    if (!turned)
        return std::nullopt;
    copy.bytes = std::move(turned->bytes);
    copy.bLossless = turned->bLossless;
    copy.bTurned = true;
    return copy;
}

namespace
{

// The fields of a Copied answer for `copy`, whose bytes (`copySize` of them) follow its rows in the
// shared file: Lossless or Reencoded with bytes; without, None for a picture without metadata
// and Unencodable for one whose copy's format cannot take it.
Protocol::Answer CopiedAnswer(const Ombrelic::FileCopy& copy, std::uint32_t rowsSize,
                              std::uint64_t copySize)
{
    Protocol::Answer answer;
    answer.status = Protocol::Status::Copied;
    answer.width = copy.width;
    answer.height = copy.height;
    answer.bMetaTag = static_cast<std::uint32_t>(copy.bMetaTag);
    answer.rowCount = static_cast<std::uint32_t>(copy.exifRows.size());
    answer.rowsSize = rowsSize;
    answer.copyKind = copySize != 0        ? (copy.bLossless ? Protocol::CopyKind::Lossless
                                                             : Protocol::CopyKind::Reencoded)
                      : copy.bMetaTag != 0 ? Protocol::CopyKind::Unencodable
                                           : Protocol::CopyKind::None;
    // Past the bound the answer is refused as a whole (IsWellFormedCopy).
    answer.copySize = static_cast<std::uint32_t>(std::min<std::uint64_t>(copySize, UINT32_MAX));
    answer.copyTurned = copy.bTurned ? 1 : 0;
    answer.droppedCount = copy.nDropped;
    answer.droppedKinds = copy.droppedKinds;
    return answer;
}

// Sends the answer with the shared file when it fits its bounds and every part was written, else
// Refused.
bool SendCopied(int socket, Protocol::Answer answer, bool written, Ombrelic::SharedAnswerFile& file)
{
    // The sum is widened to 64 bits before adding, since two 32-bit sizes could wrap round to a
    // small total and pass the check.
    const bool copied = written && Protocol::IsWellFormedCopy(
                                       answer, std::uint64_t{answer.rowsSize} + answer.copySize);
    if (!copied)
        answer = Protocol::Answer{};
    // A refusal carries no descriptor, and sending it still returns true: the result tells whether
    // the packet went out, not whether a copy was made.
    return Ombrelic::SendPacket(socket, &answer, sizeof answer, copied ? file.Fd() : -1);
}

} // namespace

bool AnswerCopyRequest(int socket, int input, Ombrelic::SharedAnswerFile& file)
{
    std::optional<std::string> bytes = Ombrelic::ReadRequestInput(input);
    std::optional<Ombrelic::FileCopy> copy = bytes ? MakeCopyWithoutMetadata(*bytes) : std::nullopt;
    // The copy holds its own bytes, so the input is released before the rows are encoded, to spare
    // the helper's limited address space.
    bytes.reset();
    if (!copy)
        return SendCopied(socket, Protocol::Answer{}, false, file);
    const std::string rows = Protocol::EncodeRows(copy->exifRows);
    Ombrelic::AnswerParts parts(file);
    parts.Put(rows.data(), rows.size());
    parts.Put(copy->bytes.data(), copy->bytes.size());
    return SendCopied(
        socket, CopiedAnswer(*copy, static_cast<std::uint32_t>(rows.size()), copy->bytes.size()),
        parts.Ok(), file);
}

bool AnswerReencodeRequest(int socket, int input, std::uint32_t format,
                           Ombrelic::SharedAnswerFile& file)
{
    // A number no format of the library has asks for none.
    const FREE_IMAGE_FORMAT asked = format < static_cast<std::uint32_t>(FreeImage_GetFIFCount())
                                        ? static_cast<FREE_IMAGE_FORMAT>(format)
                                        : FIF_UNKNOWN;
    std::optional<std::string> bytes = Ombrelic::ReadRequestInput(input);
    std::optional<Ombrelic::PictureToReencode> decoded =
        bytes ? Ombrelic::DecodeToReencode(*bytes) : std::nullopt;
    // Released before encoding starts, so the encoded input does not take up memory beside the
    // decoded pixels.
    bytes.reset();
    if (!decoded)
        return SendCopied(socket, Protocol::Answer{}, false, file);
    // A result with a null picture is no refusal: nothing is encoded, the copy size stays 0, and
    // CopiedAnswer chooses None or Unencodable by bMetaTag.
    FIBITMAP* picture = decoded->picture.get();
    // Measured in bytes of pixel rows, padding included: 6000 x 4000 at 24 bits has a pitch of
    // 18000 and takes 72000000 bytes. A picture exactly at the bound is still encoded here.
    if (picture != nullptr &&
        std::uint64_t{FreeImage_GetPitch(picture)} * FreeImage_GetHeight(picture) >
            Protocol::kLargestPictureEncodedInHelper)
        return Ombrelic::AnswerDecodedBitmap(socket, picture, file);
    const std::string rows = Protocol::EncodeRows(decoded->copy.exifRows);
    Ombrelic::AnswerParts parts(file);
    parts.Put(rows.data(), rows.size());
    // Encoded straight into the file after the rows.
    AnswerFileStream stream(file, rows.size());
    // The null test runs before the bitmap is moved from, and the stripped bitmap is a temporary
    // that lives until the encoder returns.
    const bool encoded =
        picture != nullptr && Ombrelic::EncodeCleanImageTo(
                                  Ombrelic::StripMetadataInPlace(std::move(decoded->picture)).get(),
                                  asked, stream.Io(), stream.Handle());
    // When encoding fails, the size is sent as 0 even if some bytes were already written, so a
    // picture with metadata is answered as Unencodable. A failed write to the file is kept apart
    // from that and refuses the whole request.
    return SendCopied(socket,
                      CopiedAnswer(decoded->copy, static_cast<std::uint32_t>(rows.size()),
                                   encoded ? stream.Length() : 0),
                      parts.Ok() && !stream.Failed(), file);
}

} // namespace OmbrelicHelper
