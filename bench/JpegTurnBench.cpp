// Turning a camera-sized JPEG that no lossless transform fits (4000 x 3000 4:2:0, Orientations
// 3, 6 and 7), the way the decoder helper does it now (the stored planes encoded again with the
// source's own tables) next to the earlier way (decoded to RGB, turned, encoded at quality 95),
// in the same run on the same pictures: time (best of the rounds), the copy's size against the
// source's, and its PSNR against the source's upright decode.
// Usage: bench_jpeg_turn [rounds=3] [quality=90] [width=4000] [height=3000]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "CameraPicture.h"
#include "OrientedPicture.h"
#include "adjust/BitmapPsnr.h"
#include "decoder/InProcessDecoder.h"
#include "decoder/helper/JpegTurn.h"

namespace
{

Ombrelic::FreeImageBitmap Decoded(Ombrelic::InProcessDecoder& decoder, const std::string& bytes)
{
    std::optional<Ombrelic::DecodedImage> image = decoder.DecodeBytes(bytes);
    return image ? std::move(image->bitmap) : nullptr;
}

struct Measured {
    double milliseconds = 0;
    std::string copy;
};

Measured Best(int rounds, const std::function<std::optional<std::string>()>& turn)
{
    Measured best;
    best.milliseconds = 1e30;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::optional<std::string> copy = turn();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        if (!copy)
            return {};
        best.milliseconds = std::min(best.milliseconds, took.count());
        best.copy = std::move(*copy);
    }
    return best;
}

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int quality = argc > 2 ? std::atoi(argv[2]) : 90;
    const unsigned width = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 4000;
    const unsigned height = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 3000;
    const Ombrelic::FreeImageBitmap photo = OmbrelicTest::PhotoPicture(width, height);
    const std::string stored =
        OmbrelicTest::EncodedPicture(photo.get(), FIF_JPEG, quality | JPEG_SUBSAMPLING_420);
    if (stored.empty())
        return 1;
    Ombrelic::InProcessDecoder decoder;
    std::printf("%u x %u 4:2:0 quality %d, %zu bytes, best of %d rounds\n", width, height, quality,
                stored.size(), rounds);
    std::printf("%-11s %-22s %10s %8s %9s\n", "orientation", "way", "ms", "size", "PSNR dB");
    for (const int orientation : {3, 6, 7}) {
        const std::string source = OmbrelicTest::JpegWithOrientation(stored, orientation);
        const Ombrelic::FreeImageBitmap upright = Decoded(decoder, source);
        const struct {
            const char* name;
            std::function<std::optional<std::string>()> turn;
        } ways[] = {
            {"quality 95 (before)",
             [&] { return OmbrelicHelper::TurnJpegByReencoding(stored, orientation); }},
            {"own tables (now)",
             [&]() -> std::optional<std::string> {
                 std::optional<OmbrelicHelper::TurnedJpeg> turned =
                     OmbrelicHelper::TurnJpeg(stored, orientation);
                 if (!turned)
                     return std::nullopt;
                 return std::move(turned->bytes);
             }},
        };
        for (const auto& way : ways) {
            const Measured measured = Best(rounds, way.turn);
            if (measured.copy.empty()) {
                std::printf("%-11d %-22s failed\n", orientation, way.name);
                continue;
            }
            const Ombrelic::FreeImageBitmap copy = Decoded(decoder, measured.copy);
            std::printf(
                "%-11d %-22s %10.1f %7.3fx %9.2f\n", orientation, way.name, measured.milliseconds,
                static_cast<double>(measured.copy.size()) / static_cast<double>(source.size()),
                Ombrelic::BitmapPsnr(upright.get(), copy.get()));
        }
    }
    return 0;
}
