// A photo library on the metadata page's list, the way the pages keep it now (records without
// pixels, listed from the file's header and metadata, pictures decoded again when needed, a
// bounded cache) next to the earlier way (every listed picture decoded and kept), for lists of
// 24, 100 and 500 camera-like photos of 4000 x 3000 with EXIF. Each measurement runs in a child
// process of its own, so its resident memory is its own. Prints, for each way and length:
//   listing ms a photo, resident MiB after listing (and KiB a record beyond the baseline), the
//   preview and the whole picture of one photo that is not in the cache, whole-list removal ms a
//   photo (without the page's pauses between rows).
// Usage: bench_list_memory [lengths=24,100,500] [earlier way up to=100]
// Needs the decoder helper beside it (built with it).

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "decoder/SandboxDecoder.h"
#include "imageio/SaveCleanImage.h"
#include "imageio/StripMetadata.h"
#include "metaclear/MetaTagDeleteRun.h"
#include "model/FreeImageBitmap.h"
#include "model/ImageListStore.h"
#include "platform/PixelBufferReuse.h"

namespace
{

using Clock = std::chrono::steady_clock;

// The longer side of a page's preview box.
constexpr unsigned kPreviewSide = 330;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident memory of this process, in KiB.
long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

// A camera-like photo: a noisy gradient at 4000 x 3000, quality 90, with the EXIF block of the
// tests' camera fixture.
std::string MakePhoto(const std::filesystem::path& folder)
{
    const int width = 4000, height = 3000;
    Ombrelic::FreeImageBitmap bitmap(FreeImage_Allocate(width, height, 24));
    unsigned state = 1;
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const int noise = static_cast<int>(state >> 27);
            line[x * 3 + 0] = static_cast<BYTE>((x * 255 / width + noise) & 0xFF);
            line[x * 3 + 1] = static_cast<BYTE>((y * 255 / height + noise) & 0xFF);
            line[x * 3 + 2] = static_cast<BYTE>(((x + y) / 32 + noise) & 0xFF);
        }
    }
    const std::string camera = OMBRELIC_SOURCE_DIR "/tests/fixtures/exif.jpg";
    const Ombrelic::FreeImageBitmap tags(FreeImage_Load(FIF_JPEG, camera.c_str(), 0));
    if (tags)
        FreeImage_CloneMetadata(bitmap.get(), tags.get());
    const std::string path = (folder / "photo.jpg").string();
    FreeImage_Save(FIF_JPEG, bitmap.get(), path.c_str(), 90);
    return path;
}

Ombrelic::SandboxDecoder::Options HelperOptions()
{
    Ombrelic::SandboxDecoder::Options options;
    options.helperPath = OMBRELIC_DECODER;
    return options;
}

struct Figures {
    double listMs = 0;     // a photo
    long residentKiB = 0;  // after listing
    long baselineKiB = 0;  // before listing
    double previewMs = 0;  // the preview of one photo not in the cache
    double showMs = 0;     // one picture not in the cache
    double removalMs = -1; // a photo, -1 when not measured
};

// The way the pages list now: records without pixels, a bounded cache.
Figures ListNow(const std::vector<std::string>& paths, bool removal, const std::string& out)
{
    Figures figures;
    Ombrelic::SandboxDecoder decoder(HelperOptions());
    Ombrelic::ImageListStore store(decoder);
    (void)decoder.DescribeFile(paths.front()); // the helper is started before the clock runs
    figures.baselineKiB = ResidentKiB();
    auto start = Clock::now();
    store.AddImageFiles(paths);
    figures.listMs = MillisecondsSince(start) / static_cast<double>(paths.size());
    figures.residentKiB = ResidentKiB();
    start = Clock::now();
    const Ombrelic::SharedPicture preview = store.PreviewPicture(store.GetAt(1), kPreviewSide);
    figures.previewMs = MillisecondsSince(start);
    start = Clock::now();
    const Ombrelic::SharedPicture shown = store.Picture(store.GetAt(0));
    figures.showMs = MillisecondsSince(start);
    if (removal) {
        start = Clock::now();
        Ombrelic::MetaTagDeleteRun(std::stop_token(), store, store.GetCount(), out, {},
                                   {std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
        figures.removalMs = MillisecondsSince(start) / static_cast<double>(paths.size());
    }
    return figures;
}

// The earlier way: every listed picture decoded when added and kept with its record; the
// whole-list removal then only strips and writes.
Figures ListEarlier(const std::vector<std::string>& paths, bool removal, const std::string& out)
{
    Figures figures;
    Ombrelic::SandboxDecoder decoder(HelperOptions());
    (void)decoder.DescribeFile(paths.front());
    figures.baselineKiB = ResidentKiB();
    std::vector<Ombrelic::DecodedImage> kept;
    auto start = Clock::now();
    decoder.DecodeFiles(paths, [&](std::size_t, std::optional<Ombrelic::DecodedImage> image) {
        if (image)
            kept.push_back(std::move(*image));
    });
    figures.listMs = MillisecondsSince(start) / static_cast<double>(paths.size());
    figures.residentKiB = ResidentKiB();
    figures.showMs = 0; // every picture is in memory already
    if (removal) {
        // The same strip and write as the run, from the kept bitmaps.
        start = Clock::now();
        int n = 0;
        for (const Ombrelic::DecodedImage& image : kept) {
            const Ombrelic::FreeImageBitmap copy = Ombrelic::StripMetadata(image.bitmap.get());
            Ombrelic::SaveCleanImage(copy.get(), out + "/earlier" + std::to_string(n++) + ".jpg");
        }
        figures.removalMs = MillisecondsSince(start) / static_cast<double>(paths.size());
    }
    return figures;
}

// Runs a measurement in a child and prints its line.
void Run(const char* way, std::size_t length, const std::vector<std::string>& all, bool removal,
         const std::filesystem::path& work,
         const std::function<Figures(const std::vector<std::string>&, bool, const std::string&)>&
             measure)
{
    int ends[2];
    if (pipe(ends) != 0)
        return;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const std::vector<std::string> paths(all.begin(), all.begin() + static_cast<long>(length));
        const std::filesystem::path out = work / (std::string(way) + std::to_string(length));
        std::filesystem::create_directories(out);
        const Figures f = measure(paths, removal, out.string());
        std::ostringstream line;
        line.setf(std::ios::fixed);
        line.precision(1);
        line << way << "\t" << length << "\t" << f.listMs << "\t" << f.residentKiB / 1024 << "\t"
             << (f.residentKiB - f.baselineKiB) / static_cast<long>(length) << "\t" << f.previewMs
             << "\t" << f.showMs << "\t";
        if (f.removalMs >= 0)
            line << f.removalMs;
        else
            line << "-";
        line << "\n";
        const std::string text = line.str();
        (void)!write(ends[1], text.data(), text.size());
        std::filesystem::remove_all(out);
        _exit(0);
    }
    close(ends[1]);
    char buffer[512];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0)
        std::fwrite(buffer, 1, static_cast<std::size_t>(got), stdout);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // As the programs do: freed pictures' memory is reused by the next (both ways alike).
    Ombrelic::KeepPixelBuffersForReuse();
    std::vector<std::size_t> lengths = {24, 100, 500};
    if (argc > 1) {
        lengths.clear();
        std::stringstream list(argv[1]);
        std::string item;
        while (std::getline(list, item, ','))
            lengths.push_back(static_cast<std::size_t>(std::atol(item.c_str())));
    }
    const std::size_t earlierUpTo = argc > 2 ? static_cast<std::size_t>(std::atol(argv[2])) : 100;
    std::size_t longest = 0;
    for (std::size_t length : lengths)
        longest = std::max(longest, length);

    const std::filesystem::path work = std::filesystem::temp_directory_path() /
                                       ("ombrelic-list-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work / "photos");
    const std::string photo = MakePhoto(work);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < longest; ++i) {
        // Copies, not links: every file is read as a file of its own.
        const std::filesystem::path copy = work / "photos" / ("IMG_" + std::to_string(i) + ".jpg");
        std::filesystem::copy_file(photo, copy);
        paths.push_back(copy.string());
    }

    std::printf(
        "way\tphotos\tlist ms/photo\tresident MiB\tKiB/record\tpreview ms\twhole picture ms\t"
        "removal ms/photo\n");
    for (std::size_t length : lengths) {
        Run("now", length, paths, true, work, ListNow);
        if (length <= earlierUpTo)
            Run("earlier", length, paths, length <= 100, work, ListEarlier);
    }
    std::filesystem::remove_all(work);
    return 0;
}
