#include "CopyAnswer.h"

#include <FreeImage.h>

#include "JpegTurn.h"
#include "decoder/DecoderMessages.h"
#include "decoder/DecoderProtocol.h"
#include "decoder/HelperAnswer.h"
#include "decoder/InProcessDecoder.h"
#include "decoder/ReencodedCopy.h"
#include "decoder/UprightBitmap.h"
#include "imageio/StrippedFile.h"
#include "model/FreeImageBitmap.h"
#include "model/LoadImageFile.h"
#include "model/MetaTagPresence.h"

namespace OmbrelicHelper
{

namespace
{

namespace Protocol = Ombrelic::DecoderProtocol;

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
    FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
    // The header and the metadata, not the pixels.
    const Ombrelic::FreeImageBitmap header(
        FreeImage_LoadFromMemory(format, memory.get(), FIF_LOAD_NOPIXELS));
    if (!header)
        return std::nullopt;
    const unsigned width = FreeImage_GetWidth(header.get());
    const unsigned height = FreeImage_GetHeight(header.get());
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
    copy.bMetaTag = Ombrelic::HasMetaTag(header.get()) != 0 || stripped->nDropped != 0 ? 1 : 0;
    copy.nDropped = stripped->nDropped;
    copy.droppedKinds = stripped->kinds;
    const int orientation = format == FIF_JPEG ? Ombrelic::ExifOrientation(header.get()) : 1;
    copy.width = orientation >= 5 ? height : width;
    copy.height = orientation >= 5 ? width : height;
    if (copy.bMetaTag == 0)
        return copy;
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

// Answers Copied with the copy's rows and bytes in the shared file, or Refused for nothing.
bool AnswerCopy(int socket, const std::optional<Ombrelic::FileCopy>& copy,
                Ombrelic::SharedAnswerFile& file)
{
    Protocol::Answer answer;
    bool copied = false;
    if (copy) {
        const std::string rows = Protocol::EncodeRows(copy->exifRows);
        answer.status = Protocol::Status::Copied;
        answer.width = copy->width;
        answer.height = copy->height;
        answer.bMetaTag = static_cast<std::uint32_t>(copy->bMetaTag);
        answer.rowCount = static_cast<std::uint32_t>(copy->exifRows.size());
        answer.rowsSize = static_cast<std::uint32_t>(rows.size());
        answer.copyKind = !copy->bytes.empty()  ? (copy->bLossless ? Protocol::CopyKind::Lossless
                                                                   : Protocol::CopyKind::Reencoded)
                          : copy->bMetaTag != 0 ? Protocol::CopyKind::Unencodable
                                                : Protocol::CopyKind::None;
        answer.copySize = static_cast<std::uint32_t>(copy->bytes.size());
        answer.copyTurned = copy->bTurned ? 1 : 0;
        answer.droppedCount = copy->nDropped;
        answer.droppedKinds = copy->droppedKinds;
        Ombrelic::AnswerParts parts(file);
        parts.Put(rows.data(), rows.size());
        parts.Put(copy->bytes.data(), copy->bytes.size());
        copied = parts.Ok() && Protocol::IsWellFormedCopy(answer, std::uint64_t{answer.rowsSize} +
                                                                      answer.copySize);
        if (!copied)
            answer = Protocol::Answer{};
    }
    return Ombrelic::SendPacket(socket, &answer, sizeof answer, copied ? file.Fd() : -1);
}

} // namespace

bool AnswerCopyRequest(int socket, int input, Ombrelic::SharedAnswerFile& file)
{
    std::optional<std::string> bytes = Ombrelic::ReadRequestInput(input);
    std::optional<Ombrelic::FileCopy> copy = bytes ? MakeCopyWithoutMetadata(*bytes) : std::nullopt;
    bytes.reset();
    return AnswerCopy(socket, copy, file);
}

bool AnswerReencodeRequest(int socket, int input, std::uint32_t format,
                           Ombrelic::SharedAnswerFile& file)
{
    // A number no format of the library has asks for none.
    const FREE_IMAGE_FORMAT asked = format < static_cast<std::uint32_t>(FreeImage_GetFIFCount())
                                        ? static_cast<FREE_IMAGE_FORMAT>(format)
                                        : FIF_UNKNOWN;
    std::optional<std::string> bytes = Ombrelic::ReadRequestInput(input);
    const std::optional<Ombrelic::FileCopy> copy =
        bytes ? Ombrelic::ReencodeBytesWithoutMetadata(*bytes, asked) : std::nullopt;
    bytes.reset();
    return AnswerCopy(socket, copy, file);
}

} // namespace OmbrelicHelper
