#include "decoder/HelperAnswer.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "decoder/DecoderMessages.h"
#include "decoder/DecoderProtocol.h"
#include "decoder/InProcessDecoder.h"
#include "decoder/SharedAnswerFile.h"
#include "model/LoadImageFile.h"
#include "model/MetaTagPresence.h"

namespace Ombrelic
{

namespace
{

using DecoderProtocol::Answer;

void Put(char*& at, const void* data, std::size_t size)
{
    if (size != 0)
        std::memcpy(at, data, size);
    at += size;
}

// Fills the answer's fields and writes the parts into the shared file.
bool DescribeBitmap(FIBITMAP* bitmap, Answer& answer, SharedAnswerFile& file)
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

    const DecoderProtocol::AnswerLayout layout = DecoderProtocol::LayoutOf(answer);
    if (!file.Reserve(layout.end))
        return false;
    char* at = file.Data();
    Put(at, FreeImage_GetBits(bitmap), layout.bitsSize);
    Put(at, FreeImage_GetPalette(bitmap), std::size_t{answer.paletteCount} * 4);
    Put(at, FreeImage_GetTransparencyTable(bitmap), answer.transparencyCount);
    Put(at, iccSize != 0 ? icc->data : nullptr, iccSize);
    Put(at, encodedRows.data(), encodedRows.size());
    return true;
}

} // namespace

bool AnswerDecodeRequest(int socket, int input, SharedAnswerFile& file)
{
    Answer answer;
    bool decoded = false;
    std::optional<std::string> bytes = ReadWholeFile(input);
    if (bytes) {
        const FreeImageBitmap bitmap = DecodeImageBytes(*bytes);
        bytes.reset(); // the encoded bytes are not needed past decoding
        if (bitmap) {
            decoded = DescribeBitmap(bitmap.get(), answer, file);
            if (!decoded)
                answer = Answer{};
        }
    }
    return SendPacket(socket, &answer, sizeof answer, decoded ? file.Fd() : -1);
}

} // namespace Ombrelic
