// The metadata page's clean copies, the earlier way (the picture decoded through the sandboxed
// helper, stripped and saved with the library's defaults: a JPEG at quality 75) next to the way
// the page makes them now (the file's own bytes without their metadata, turned by the perfect
// transform where the orientation asks for it), side by side in one run:
// - "메타태그삭제" on one listed photo, from the click to its message (the work of the handler,
//   without the box): a 12 MP camera photo (4000 x 3000, upright) and a phone photo
//   (4032 x 3024, Orientation 6);
// - the whole-list run, its work a photo beyond the pauses (the waits set to 0), on a list of
//   camera photos;
// - the copies' PSNR against the upright source (99 for the same pixels) and size against it.
// Usage: bench_metapage_copy [repetitions=5] [list length=8]
// Needs the decoder helper beside it (built with it). Timing figures are only as quiet as the
// machine.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CameraPicture.h"
#include "TestFiles.h"
#include "decoder/SandboxDecoder.h"
#include "imageio/CleanCopy.h"
#include "imageio/MakeClearFileName.h"
#include "imageio/SaveCleanImage.h"
#include "imageio/StripMetadata.h"
#include "metaclear/MetaTagDeleteRun.h"
#include "model/ImageListStore.h"
#include "model/LoadImageFile.h"
#include "model/PictureAhead.h"

namespace
{

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Ombrelic::SandboxDecoder::Options HelperOptions()
{
    Ombrelic::SandboxDecoder::Options options;
    options.helperPath = OMBRELIC_DECODER;
    return options;
}

// The earlier single command: the whole picture decoded (the preview's reduced one is no use to
// it), stripped and saved under the copy's name.
bool EarlierCopy(const Ombrelic::ImageListStore& store, const Ombrelic::_IMAGELIST& record,
                 const std::string& folder)
{
    const Ombrelic::CopyNameLedger names = Ombrelic::LedgerOf(store.Records(), folder);
    const Ombrelic::CopyNameParts parts = Ombrelic::ClearCopyNameParts(folder, record.strFilePath);
    const auto choose = [&] { return names.Choose(parts); };
    const Ombrelic::SharedPicture picture = store.Picture(record);
    if (!picture)
        return false;
    const Ombrelic::FreeImageBitmap copy = Ombrelic::StripMetadata(picture->get());
    return copy && Ombrelic::SaveCleanImage(copy.get(), choose(), choose).bPlaced;
}

// The single command now.
bool PageCopy(const Ombrelic::ImageListStore& store, const Ombrelic::_IMAGELIST& record,
              const std::string& folder)
{
    const Ombrelic::CopyNameLedger names = Ombrelic::LedgerOf(store.Records(), folder);
    const Ombrelic::CopyNameParts parts = Ombrelic::ClearCopyNameParts(folder, record.strFilePath);
    const auto choose = [&] { return names.Choose(parts); };
    Ombrelic::ReadBuffer buffer;
    return Ombrelic::WriteCleanCopy(record.strFilePath, choose(), choose, store.Decoder(), buffer,
                                    [&] { return store.Picture(record); })
               .status == Ombrelic::CleanCopyOutcome::Status::Written;
}

// The earlier whole-list run without its pauses: the next picture decoded ahead while this one
// is stripped and saved.
void EarlierRun(const Ombrelic::ImageListStore& store, const std::string& folder)
{
    const auto& records = store.Records();
    Ombrelic::PictureAhead pictures(
        [&store](const Ombrelic::_IMAGELIST& record) { return store.Picture(record); });
    Ombrelic::CopyNameLedger names = Ombrelic::LedgerOf(records, folder);
    for (std::int32_t i = 0; i < records.GetCount(); ++i) {
        const Ombrelic::_IMAGELIST& record = records.GetAt(i);
        const Ombrelic::SharedPicture picture =
            pictures.Take(record, i + 1 < records.GetCount() ? &records.GetAt(i + 1) : nullptr);
        const Ombrelic::FreeImageBitmap copy =
            picture ? Ombrelic::StripMetadata(picture->get()) : Ombrelic::FreeImageBitmap();
        const Ombrelic::CopyNameParts parts =
            Ombrelic::ClearCopyNameParts(folder, record.strFilePath);
        const auto choose = [&] { return names.Choose(parts); };
        if (copy) {
            const Ombrelic::PublishedCopy saved =
                Ombrelic::SaveCleanImage(copy.get(), choose(), choose);
            if (saved.bPlaced)
                names.Written(saved.path);
        }
    }
}

void PageRun(const Ombrelic::ImageListStore& store, const std::string& folder)
{
    Ombrelic::MetaTagDeleteRun(std::stop_token(), store, store.GetCount(), folder, {},
                               {std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
}

// PSNR of the copy against the upright source, in dB; 99 for the same pixels, -1 when they
// differ in size or depth.
double Psnr(FIBITMAP* source, FIBITMAP* copy)
{
    if (source == nullptr || copy == nullptr ||
        FreeImage_GetWidth(source) != FreeImage_GetWidth(copy) ||
        FreeImage_GetHeight(source) != FreeImage_GetHeight(copy) ||
        FreeImage_GetBPP(source) != FreeImage_GetBPP(copy))
        return -1;
    double squares = 0;
    const unsigned line = FreeImage_GetWidth(source) * FreeImage_GetBPP(source) / 8;
    for (unsigned y = 0; y < FreeImage_GetHeight(source); ++y) {
        const BYTE* a = FreeImage_GetScanLine(source, static_cast<int>(y));
        const BYTE* b = FreeImage_GetScanLine(copy, static_cast<int>(y));
        for (unsigned i = 0; i < line; ++i) {
            const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
            squares += d * d;
        }
    }
    const double mse =
        squares / (static_cast<double>(line) * static_cast<double>(FreeImage_GetHeight(source)));
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

void Quality(const char* way, Ombrelic::ImageDecoder& decoder, const std::string& source,
             const std::string& copy)
{
    const std::optional<Ombrelic::DecodedImage> upright = decoder.DecodeFile(source);
    const Ombrelic::FreeImageBitmap copied = Ombrelic::LoadImageFile(copy);
    std::printf("    %-9s copy: PSNR %5.1f dB, %.3f x the source's size\n", way,
                Psnr(upright ? upright->bitmap.get() : nullptr, copied.get()),
                static_cast<double>(fs::file_size(copy)) /
                    static_cast<double>(fs::file_size(source)));
}

struct Photo {
    const char* name;
    unsigned width;
    unsigned height;
    int orientation;
};

} // namespace

int main(int argc, char** argv)
{
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int listLength = argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
    OmbrelicTest::TempDir dir;
    Ombrelic::SandboxDecoder decoder(HelperOptions());

    std::printf("메타태그삭제 (one photo, click to message), mean of %d:\n", repetitions);
    const Photo photos[] = {{"camera.jpg", 4000, 3000, 1}, {"phone.jpg", 4032, 3024, 6}};
    for (const Photo& photo : photos) {
        const std::string source = dir.file(photo.name);
        OmbrelicTest::WriteBytes(
            source, OmbrelicTest::CameraJpeg(photo.width, photo.height, photo.orientation));
        std::printf("  %s %u x %u, Orientation %d, %ju bytes\n", photo.name, photo.width,
                    photo.height, photo.orientation,
                    static_cast<std::uintmax_t>(fs::file_size(source)));
        const struct {
            const char* way;
            std::function<bool(const Ombrelic::ImageListStore&, const Ombrelic::_IMAGELIST&,
                               const std::string&)>
                copy;
        } ways[] = {{"earlier", EarlierCopy}, {"now", PageCopy}};
        for (const auto& way : ways) {
            const std::string out = dir.file(std::string(way.way) + "-" + photo.name);
            fs::create_directories(out);
            double total = 0;
            for (int i = 0; i < repetitions; ++i) {
                // A list of its own each time: the picture is not in the cache, as after a click
                // on its row (the preview decodes a reduced picture).
                Ombrelic::ImageListStore store(decoder);
                store.AddImageFile(photo.name, source);
                const auto start = Clock::now();
                if (!way.copy(store, store.GetAt(0), out)) {
                    std::fprintf(stderr, "the %s copy failed\n", way.way);
                    return 1;
                }
                total += MsSince(start);
            }
            std::printf("    %-9s %8.1f ms\n", way.way, total / repetitions);
            Quality(way.way, decoder, source, Ombrelic::MakeClearFileName(out, source));
        }
    }

    std::printf("\n전체 메타태그삭제 over %d camera photos, a photo beyond the pauses:\n",
                listLength);
    const std::string camera = dir.file("camera.jpg");
    const std::string library = dir.file("library");
    fs::create_directories(library);
    Ombrelic::ImageListStore store(decoder, 0); // as a long list: no picture is cached
    for (int i = 0; i < listLength; ++i) {
        const std::string path = library + "/IMG_" + std::to_string(1000 + i) + ".jpg";
        fs::copy_file(camera, path);
        store.AddImageFile(fs::path(path).filename().string(), path);
    }
    const struct {
        const char* way;
        std::function<void(const Ombrelic::ImageListStore&, const std::string&)> run;
    } runs[] = {{"earlier", EarlierRun}, {"now", PageRun}};
    for (const auto& way : runs) {
        const std::string out = dir.file(std::string("run-") + way.way);
        fs::create_directories(out);
        const auto start = Clock::now();
        way.run(store, out);
        std::printf("    %-9s %8.1f ms a photo\n", way.way, MsSince(start) / listLength);
        Quality(way.way, decoder, library + "/IMG_1000.jpg", out + "/IMG_1000_Clear.jpg");
    }
    return 0;
}
