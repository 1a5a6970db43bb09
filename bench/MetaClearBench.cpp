// Time and memory of the metadata pipeline on one large photo: load (decode once), strip
// (copy without metadata) and save as JPEG and PNG. Prints one line per step:
//   step  milliseconds-per-call  peak-resident-MiB
// Usage: bench_metaclear [megapixels=12] [repetitions=5]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/resource.h>

#include "imageio/SaveCleanImage.h"
#include "imageio/StripMetadata.h"
#include "model/FreeImageBitmap.h"
#include "model/LoadImageFile.h"

namespace
{

// The kernel keeps a high-water mark for the whole process, in KiB on Linux, so the figure never
// falls and each step's value includes the peaks of the steps before it.
long PeakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Prints the mean over the repetitions, which must be at least 1 because the count is also the
// divisor. The peak is read after the clock stops.
void Measure(const char* step, int repetitions, const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repetitions; ++i)
        work();
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    std::printf("%-12s %10.1f ms %8ld MiB\n", step, elapsed.count() / repetitions,
                PeakResidentMiB());
}

// A photo-like picture (smooth gradients with noise) with an EXIF comment, as a camera JPEG.
std::string MakeSource(const std::filesystem::path& folder, int megapixels)
{
    const int width = 4000;
    // Multiplied before dividing, to keep whole rows: 12 megapixels give 12000000 / 4000 = 3000.
    const int height = megapixels * 1000000 / width;
    Ombrelic::FreeImageBitmap bitmap(FreeImage_Allocate(width, height, 24));
    for (int y = 0; y < height; ++y) {
        // Fetched anew for each row, since FreeImage may pad rows to a four-byte boundary.
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x) {
            // The mask wraps sums past 255: at x = 3999 the gradient is 254, and noise of 15 makes
            // 269, stored as 13. The generator is not seeded, so every run draws the same noise.
            line[x * 3 + 0] = static_cast<BYTE>((x * 255 / width + std::rand() % 16) & 0xFF);
            line[x * 3 + 1] = static_cast<BYTE>((y * 255 / height + std::rand() % 16) & 0xFF);
            line[x * 3 + 2] = static_cast<BYTE>(((x + y) / 32 + std::rand() % 16) & 0xFF);
        }
    }
    FreeImage_SetMetadataKeyValue(FIMD_COMMENTS, bitmap.get(), "Comment", "benchmark source");
    const std::string path = (folder / "source.jpg").string();
    FreeImage_Save(FIF_JPEG, bitmap.get(), path.c_str(), JPEG_QUALITYGOOD);
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    const int megapixels = argc > 1 ? std::atoi(argv[1]) : 12;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
    const auto folder = std::filesystem::temp_directory_path() / "ombrelic-bench";
    std::filesystem::create_directories(folder);
    // The generated bitmap is freed on return, but its 4000 x 3000 x 3 bytes, about 34 MiB,
    // already count in the peak of every step.
    const std::string source = MakeSource(folder, megapixels);
    std::printf("%d megapixels, %d repetitions, source %ju bytes\n", megapixels, repetitions,
                static_cast<std::uintmax_t>(std::filesystem::file_size(source)));

    Ombrelic::FreeImageBitmap loaded;
    // Each new picture is decoded before the previous one is replaced, so from the second
    // repetition two are in memory.
    Measure("load", repetitions, [&] { loaded = Ombrelic::LoadImageFile(source); });
    if (!loaded) {
        std::fprintf(stderr, "the source did not load\n");
        return 1;
    }
    Ombrelic::FreeImageBitmap clean;
    Measure("strip", repetitions, [&] { clean = Ombrelic::StripMetadata(loaded.get()); });
    // Saves the last stripped picture while the loaded one is still held.
    Measure("save jpeg", repetitions,
            [&] { Ombrelic::SaveCleanImage(clean.get(), (folder / "out_Clear.jpg").string()); });
    Measure("save png", repetitions,
            [&] { Ombrelic::SaveCleanImage(clean.get(), (folder / "out_Clear.png").string()); });
    std::filesystem::remove_all(folder);
    return 0;
}
