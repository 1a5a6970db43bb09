// A page of search previews that are decompression bombs, taken as the search page takes them:
// each preview's bytes through the sandboxed decoder (MakePreviewDecoder) into a tile
// (MakeTileFromPreview). Prints the program's peak resident memory before and after the page,
// and the time the page took. The helper's memory is its own and bounded by its limits.
// Usage: bench_preview_bomb [previews=60] [side=32768]
//   side 32768: grey PNGs of 32768 x 32768, a gibibyte of pixels from a megabyte each;
//   side 2048: grey PNGs at the preview bound, which the helper decodes.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BombPicture.h"
#include "decoder/SandboxDecoder.h"
#include "imagedown/LoadThumbnail.h"
#include "imagedown/MakePreviewDecoder.h"

namespace
{

long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char* argv[])
{
    const int previews = argc > 1 ? std::atoi(argv[1]) : 60;
    const auto side = static_cast<std::uint32_t>(argc > 2 ? std::atol(argv[2]) : 32768);
    const std::string bomb = OmbrelicTest::GreyBombPng(side, side, true);

    Ombrelic::SandboxDecoder::Options options;
    options.helperPath = OMBRELIC_DECODER;
    int lost = 0;
    options.afterHelperLost = [&lost](int) { ++lost; };
    Ombrelic::SandboxDecoder sandbox(options);
    const Ombrelic::PreviewDecoder decode = Ombrelic::MakePreviewDecoder(sandbox);
    const long before = PeakResidentKiB();

    const auto start = std::chrono::steady_clock::now();
    int white = 0;
    for (int i = 0; i < previews; ++i) {
        const Ombrelic::FreeImageBitmap tile =
            Ombrelic::MakeTileFromPreview(bomb, "preview.png", decode);
        // The tile's centre stays white when the preview was refused.
        RGBQUAD centre{};
        FreeImage_GetPixelColor(tile.get(), 70, 70, &centre);
        white += centre.rgbRed == 255 && centre.rgbGreen == 255 && centre.rgbBlue == 255;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("%d previews of %u x %u grey pixels (%zu bytes each): %d tiles left white, "
                "%d helpers lost, %.2f s\n",
                previews, side, side, bomb.size(), white, lost, seconds);
    std::printf("peak resident memory of the program: %ld KiB before the page (the previews' "
                "bytes held), %ld KiB after it\n",
                before, PeakResidentKiB());
    return 0;
}
