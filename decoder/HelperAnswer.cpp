#include "decoder/HelperAnswer.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "decoder/DecoderMessages.h"
#include "decoder/DecoderProtocol.h"
#include "decoder/InProcessDecoder.h"
#include "decoder/UniqueFd.h"
#include "model/LoadImageFile.h"
#include "model/MetaTagPresence.h"

namespace Ombrelic
{

namespace
{

using DecoderProtocol::Answer;

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t done = write(fd, at, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        at += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// Fills the answer's fields and writes the parts into a new sealed memory file.
UniqueFd DescribeBitmap(FIBITMAP* bitmap, Answer& answer)
{
    const std::vector<MetaTagRow> rows = ExifTagRows(bitmap);
    const std::string encodedRows = DecoderProtocol::EncodeRows(rows);
    FIICCPROFILE* icc = FreeImage_GetICCProfile(bitmap);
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
    answer.bMetaTag = static_cast<std::uint32_t>(HasMetaTag(bitmap));
    answer.rowCount = static_cast<std::uint32_t>(rows.size());
    answer.rowsSize = static_cast<std::uint32_t>(encodedRows.size());

    UniqueFd data(memfd_create("ombrelic-decoded", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!data)
        return {};
    const std::size_t bitsSize = std::size_t{answer.pitch} * answer.height;
    const bool written =
        WriteAll(data.get(), FreeImage_GetBits(bitmap), bitsSize) &&
        WriteAll(data.get(), FreeImage_GetPalette(bitmap), std::size_t{answer.paletteCount} * 4) &&
        WriteAll(data.get(), FreeImage_GetTransparencyTable(bitmap), answer.transparencyCount) &&
        WriteAll(data.get(), iccSize != 0 ? icc->data : nullptr, iccSize) &&
        WriteAll(data.get(), encodedRows.data(), encodedRows.size());
    // Sealed, the file can no longer shrink under the program while it reads it.
    if (!written || fcntl(data.get(), F_ADD_SEALS,
                          F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        return {};
    return data;
}

} // namespace

bool AnswerDecodeRequest(int socket, int input)
{
    Answer answer;
    UniqueFd data;
    std::optional<std::string> bytes = ReadWholeFile(input);
    if (bytes) {
        const FreeImageBitmap bitmap = DecodeImageBytes(*bytes);
        bytes.reset(); // the encoded bytes are not needed past decoding
        if (bitmap) {
            data = DescribeBitmap(bitmap.get(), answer);
            if (!data)
                answer = Answer{};
        }
    }
    return SendPacket(socket, &answer, sizeof answer, data.get());
}

} // namespace Ombrelic
