#include "JpegTurn.h"

#include <turbojpeg.h>

#include <cstring>
#include <memory>
#include <vector>

#include "JpegRequant.h"
#include "imageio/StrippedFile.h"
#include "model/LoadImageFile.h"

namespace OmbrelicHelper
{

namespace
{

constexpr int kReencodeQuality = 95;

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// TurboJPEG allocates its output itself, so the buffer goes back through tjFree rather than delete
// or free.
struct BufferFree {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};
using Buffer = std::unique_ptr<unsigned char, BufferFree>;

// TurboJPEG takes its input through a non-const pointer but only reads it.
unsigned char* Input(std::string_view bytes)
{
    return reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
}

int TransformOf(int orientation)
{
    switch (orientation) {
    case 2:
        return TJXOP_HFLIP;
    case 3:
        return TJXOP_ROT180;
    case 4:
        return TJXOP_VFLIP;
    case 5:
        return TJXOP_TRANSPOSE;
    case 6:
        return TJXOP_ROT90;
    case 7:
        return TJXOP_TRANSVERSE;
    case 8:
        return TJXOP_ROT270;
    default:
        return TJXOP_NONE;
    }
}

std::optional<std::string> LosslessTurn(std::string_view jpeg, int orientation)
{
    const Handle handle(tjInitTransform());
    if (!handle)
        return std::nullopt;
    tjtransform transform{};
    transform.op = TransformOf(orientation);
    // Refused rather than trimmed or left with a partial block at an edge.
    transform.options = TJXOPT_PERFECT;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int result =
        tjTransform(handle.get(), Input(jpeg), jpeg.size(), 1, &out, &outSize, &transform, 0);
    const Buffer owned(out);
    if (result != 0 || out == nullptr || outSize == 0)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out), outSize);
}

// Where pixel (x, y) of a picture `width` pixels wide starts; none of the numbers is negative.
std::size_t PixelOffset(int x, int y, int width, int channels)
{
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
            static_cast<std::size_t>(x)) *
           static_cast<std::size_t>(channels);
}

// Pixel (x, y) of the upright picture, from the stored one of `width` x `height` (rows top down).
void TurnPixels(const std::vector<unsigned char>& stored, int width, int height, int channels,
                int orientation, std::vector<unsigned char>& upright)
{
    const bool quarter = orientation >= 5;
    const int outWidth = quarter ? height : width;
    const int outHeight = quarter ? width : height;
    upright.resize(stored.size());
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            int sx = x;
            int sy = y;
            switch (orientation) {
            case 2:
                sx = width - 1 - x;
                break;
            case 3:
                sx = width - 1 - x;
                sy = height - 1 - y;
                break;
            case 4:
                sy = height - 1 - y;
                break;
            case 5:
                sx = y;
                sy = x;
                break;
            case 6:
                sx = y;
                sy = height - 1 - x;
                break;
            case 7:
                sx = width - 1 - y;
                sy = height - 1 - x;
                break;
            case 8:
                sx = width - 1 - y;
                sy = x;
                break;
            default:
                break;
            }
            std::memcpy(&upright[PixelOffset(x, y, outWidth, channels)],
                        &stored[PixelOffset(sx, sy, width, channels)],
                        static_cast<std::size_t>(channels));
        }
    }
}

// `encoded` with the ICC segments of `source` put right after its own leading segments.
std::string WithIccOf(std::string_view source, std::string_view encoded)
{
    const std::string icc = Ombrelic::JpegSegmentsBeforeScan(
        source, [](unsigned char marker, std::string_view payload) {
            return marker == 0xE2 && Ombrelic::KeepsJpegSegment(marker, payload);
        });
    if (icc.empty())
        return std::string(encoded);
    const std::string leading =
        Ombrelic::JpegSegmentsBeforeScan(encoded, [](unsigned char marker, std::string_view) {
            return marker >= 0xE0 && marker <= 0xEF;
        });
    // The encoder writes its own application segments first, right after the start marker.
    const std::size_t at = 2 + leading.size();
    return std::string(encoded.substr(0, at)) + icc + std::string(encoded.substr(at));
}

} // namespace

std::optional<std::string> TurnJpegByReencoding(std::string_view jpeg, int orientation)
{
    if (orientation < 1 || orientation > 8)
        return std::nullopt;
    const Handle decompressor(tjInitDecompress());
    const Handle compressor(tjInitCompress());
    if (!decompressor || !compressor)
        return std::nullopt;
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(decompressor.get(), Input(jpeg), jpeg.size(), &width, &height,
                            &subsampling, &colourspace) != 0)
        return std::nullopt;
    const bool grey = colourspace == TJCS_GRAY;
    const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
    const int format = grey ? TJPF_GRAY : cmyk ? TJPF_CMYK : TJPF_RGB;
    const int channels = tjPixelSize[format];
    if (!Ombrelic::FitsDecodeBound(static_cast<std::uint64_t>(width),
                                   static_cast<std::uint64_t>(height),
                                   static_cast<std::uint64_t>(channels) * 8))
        return std::nullopt;
    if (subsampling < 0)
        subsampling = grey ? TJSAMP_GRAY : TJSAMP_444;

    std::vector<unsigned char> stored(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height) *
                                      static_cast<std::size_t>(channels));
    if (tjDecompress2(decompressor.get(), Input(jpeg), jpeg.size(), stored.data(), width, 0, height,
                      format, TJFLAG_ACCURATEDCT) != 0)
        return std::nullopt;
    std::vector<unsigned char> upright;
    TurnPixels(stored, width, height, channels, orientation, upright);
    stored = std::vector<unsigned char>();
    const bool quarter = orientation >= 5;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int result = tjCompress2(compressor.get(), upright.data(), quarter ? height : width, 0,
                                   quarter ? width : height, format, &out, &outSize, subsampling,
                                   kReencodeQuality, TJFLAG_ACCURATEDCT);
    const Buffer owned(out);
    if (result != 0 || out == nullptr || outSize == 0)
        return std::nullopt;
    return WithIccOf(jpeg, std::string_view(reinterpret_cast<const char*>(out), outSize));
}

std::optional<TurnedJpeg> TurnJpeg(std::string_view jpeg, int orientation)
{
    if (orientation < 2 || orientation > 8)
        return std::nullopt;
    if (std::optional<std::string> turned = LosslessTurn(jpeg, orientation))
        return TurnedJpeg{std::move(*turned), true};
    if (std::optional<std::string> turned = TurnJpegWithItsOwnTables(jpeg, orientation))
        return TurnedJpeg{WithIccOf(jpeg, *turned), false};
    if (std::optional<std::string> turned = TurnJpegByReencoding(jpeg, orientation))
        return TurnedJpeg{std::move(*turned), false};
    return std::nullopt;
}

} // namespace OmbrelicHelper
