// Adding pictures through the sandboxed decoder next to decoding them in the program itself, on
// the same camera-sized JPEGs in the same run. The in-process way is what the pages did before:
// load, presence test, EXIF rows. Prints the time for the whole set both ways and their ratio.
// Usage: bench_decoder [pictures=60] [megapixels=12] [rounds=3]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "decoder/InProcessDecoder.h"
#include "decoder/SandboxDecoder.h"

namespace
{

// A photo-like picture: smooth gradients with fine noise, saved as a quality-90 JPEG with the
// EXIF block of a camera picture in front, as cameras write them.
std::string CameraJpeg(unsigned width, unsigned height, const std::string& exifSegment)
{
    Ombrelic::FreeImageBitmap bitmap(
        FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24));
    std::uint32_t state = 1;
    for (unsigned y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x) {
            state = state * 214013u + 2531011u;
            const int noise = static_cast<int>((state >> 16) & 15) - 8;
            line[3 * x] = static_cast<BYTE>(std::clamp(int(x * 255 / width) + noise, 0, 255));
            line[3 * x + 1] = static_cast<BYTE>(std::clamp(int(y * 255 / height) + noise, 0, 255));
            line[3 * x + 2] = static_cast<BYTE>(std::clamp(int((x + y) % 256) + noise, 0, 255));
        }
    }
    FIMEMORY* memory = FreeImage_OpenMemory();
    FreeImage_SaveToMemory(FIF_JPEG, bitmap.get(), memory, 90);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory, &data, &size);
    std::string jpeg(reinterpret_cast<const char*>(data), size);
    FreeImage_CloseMemory(memory);
    return jpeg.substr(0, 2) + exifSegment + jpeg.substr(2);
}

// The APP1 EXIF segment of a camera JPEG (tests/fixtures/exif.jpg), marker included.
std::string ExifSegment(const std::string& cameraJpeg)
{
    std::ifstream in(cameraJpeg, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t app1 = bytes.find("\xFF\xE1");
    if (app1 == std::string::npos)
        return {};
    const std::size_t length = (std::size_t{static_cast<unsigned char>(bytes[app1 + 2])} << 8) |
                               static_cast<unsigned char>(bytes[app1 + 3]);
    return bytes.substr(app1, 2 + length);
}

// Decodes the files as a page adds a pick of them, and keeps every picture, as the page does.
double Seconds(Ombrelic::ImageDecoder& decoder, const std::vector<std::string>& files)
{
    std::vector<Ombrelic::DecodedImage> kept;
    const auto start = std::chrono::steady_clock::now();
    decoder.DecodeFiles(files, [&](std::size_t i, std::optional<Ombrelic::DecodedImage> image) {
        if (!image) {
            std::fprintf(stderr, "not decoded: %s\n", files[i].c_str());
            std::exit(1);
        }
        kept.push_back(std::move(*image));
    });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char* argv[])
{
    const int pictures = argc > 1 ? std::atoi(argv[1]) : 60;
    const double megapixels = argc > 2 ? std::atof(argv[2]) : 12;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    const auto width = static_cast<unsigned>(std::sqrt(megapixels * 1e6 * 4 / 3));
    const unsigned height = width * 3 / 4;

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "ombrelic-bench-decoder";
    std::filesystem::create_directories(folder);
    const std::string source = std::string(OMBRELIC_SOURCE_DIR) + "/tests/fixtures/exif.jpg";
    const std::string jpeg = CameraJpeg(width, height, ExifSegment(source));
    std::vector<std::string> files;
    for (int i = 0; i < pictures; ++i) {
        files.push_back((folder / ("camera" + std::to_string(i) + ".jpg")).string());
        std::ofstream(files.back(), std::ios::binary) << jpeg;
    }
    std::printf("%d JPEGs of %u x %u (%.1f MB each)\n", pictures, width, height,
                static_cast<double>(jpeg.size()) / 1e6);

    Ombrelic::InProcessDecoder inProcess;
    Ombrelic::SandboxDecoder::Options options;
    options.helperPath = OMBRELIC_DECODER;
    Ombrelic::SandboxDecoder sandbox(options);
    // Rounds alternate, so both ways see the same machine load; the best round of each counts.
    double bestInProcess = 1e9, bestSandbox = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const double a = Seconds(inProcess, files);
        const double b = Seconds(sandbox, files);
        std::printf("round %d: in-process %.2f s, sandboxed helper %.2f s\n", round + 1, a, b);
        bestInProcess = std::min(bestInProcess, a);
        bestSandbox = std::min(bestSandbox, b);
    }
    std::printf("in-process        %.2f s  (%.1f ms a picture)\n", bestInProcess,
                1000 * bestInProcess / pictures);
    std::printf("sandboxed helper  %.2f s  (%.1f ms a picture)\n", bestSandbox,
                1000 * bestSandbox / pictures);
    std::printf("ratio             %.3f (goal: at most 1.2)\n", bestSandbox / bestInProcess);
    std::filesystem::remove_all(folder);
    return 0;
}
