// Writes a photo-like JPEG of a camera's size for the clean benchmark: colour gradients, a disc,
// a bar and fine grain, quality 90 with 4:2:0 subsampling, and a colour profile (a 3 KB display
// profile: header, a tag table and filler in a private tag, as cameras embed them).
// Usage: bench_camera_jpeg OUTPUT.jpg [width=4000] [height=3000]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <FreeImage.h>

#include "BenchPicture.h"
#include "model/FreeImageBitmap.h"

namespace
{

std::string DisplayProfile()
{
    constexpr std::size_t kSize = 3144;
    std::string profile(kSize, '\0');
    auto number = [&profile](std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i)
            profile[at + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    number(0, kSize);
    number(8, 0x02100000);
    std::memcpy(&profile[12], "mntrRGB XYZ ", 12);
    std::memcpy(&profile[36], "acsp", 4);
    number(68, 0x0000F6D6);
    number(72, 0x00010000);
    number(76, 0x0000D32D);
    number(128, 1); // one tag: private data filling the rest
    std::memcpy(&profile[132], "zzzz", 4);
    number(136, 144);
    number(140, kSize - 144);
    for (std::size_t i = 144; i < kSize; ++i)
        profile[i] = static_cast<char>(i * 7);
    return profile;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.jpg [width] [height]\n", argv[0]);
        return 2;
    }
    const int width = argc > 2 ? std::atoi(argv[2]) : 4000;
    const int height = argc > 3 ? std::atoi(argv[3]) : 3000;
    const Ombrelic::FreeImageBitmap bitmap = OmbrelicBench::PhotoLikePicture(width, height, 7, 6);
    if (!bitmap)
        return 1;
    std::string profile = DisplayProfile();
    if (FreeImage_CreateICCProfile(bitmap.get(), profile.data(),
                                   static_cast<long>(profile.size())) == nullptr)
        return 1;
    return FreeImage_Save(FIF_JPEG, bitmap.get(), argv[1], 90 | JPEG_SUBSAMPLING_420) ? 0 : 1;
}
