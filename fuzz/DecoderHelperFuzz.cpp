// A picture's bytes through the real decoder helper and back, as a whole picture, as a search
// preview and as a decoded copy without metadata (from a file): the helper may crash, be killed by
// its limits or its sandbox, or refuse; the program's side must come back with a picture without
// metadata (a preview within the preview bound), a decoded copy (bytes only for a marked picture),
// or a clean refusal, and with a working helper for the next input. Helpers lost on the way are
// counted by how they ended and printed at exit: they are contained, and a crash inside the helper
// is not a fault of the program.
//
// OMBRELIC_DECODER names the helper (the one built beside this program by default).

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <FreeImage.h>

#include "decoder/SandboxDecoder.h"
#include "model/LoadImageFile.h"
#include "support/FuzzInput.h"

namespace
{

struct LostHelpers {
    std::size_t inputs = 0;
    std::map<std::string, std::size_t> byEnd; // "signal SIGSEGV", "exit 1", ...

    void Count(int status, bool timedOut)
    {
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            ++byEnd[timedOut ? "killed after the time-out" : "killed after a refused answer"];
        } else if (WIFSIGNALED(status)) {
            const char* name = sigabbrev_np(WTERMSIG(status));
            ++byEnd["signal " + (name != nullptr ? std::string("SIG") + name
                                                 : std::to_string(WTERMSIG(status)))];
        } else if (WIFEXITED(status)) {
            ++byEnd["exit " + std::to_string(WEXITSTATUS(status))];
        }
    }

    void Print() const
    {
        std::size_t total = 0;
        for (const auto& [end, count] : byEnd)
            total += count;
        std::fprintf(stderr, "decoder helper: %zu inputs, %zu helpers lost", inputs, total);
        for (const auto& [end, count] : byEnd)
            std::fprintf(stderr, ", %s: %zu", end.c_str(), count);
        std::fprintf(stderr, "\n");
    }
};

// Kept to the very end, for the report at exit.
LostHelpers& Lost()
{
    static LostHelpers* lost = new LostHelpers;
    return *lost;
}

constexpr std::chrono::milliseconds kTimeout{3000};
constexpr unsigned kPreviewSide = 140; // a search tile
std::chrono::steady_clock::time_point g_asked;
int g_killedAfterAnswer = 0;

Ombrelic::SandboxDecoder& Decoder()
{
    static Ombrelic::SandboxDecoder* decoder = [] {
        Ombrelic::SandboxDecoder::Options options;
        const char* named = std::getenv("OMBRELIC_DECODER");
        options.helperPath = named != nullptr && *named != '\0' ? named : OMBRELIC_DECODER;
        // Much shorter than the program's wait: pictures that decode to hundreds of megabytes
        // from a few bytes are easy to make and would otherwise take most of the run. Such a
        // helper counts as lost (killed after the time-out).
        options.timeout = kTimeout;
        // A helper the program had to kill was either silent past the time-out or answered
        // something the program refused.
        options.afterHelperLost = [](int status) {
            const bool timedOut = std::chrono::steady_clock::now() - g_asked >= kTimeout;
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            g_killedAfterAnswer += killed && !timedOut ? 1 : 0;
            Lost().Count(status, timedOut);
        };
        std::atexit([] { Lost().Print(); });
        return new Ombrelic::SandboxDecoder(std::move(options));
    }();
    return *decoder;
}

void CheckNoMetadata(FIBITMAP* bitmap)
{
    for (int model = FIMD_COMMENTS; model <= FIMD_CUSTOM; ++model)
        FUZZ_CHECK(FreeImage_GetMetadataCount(static_cast<FREE_IMAGE_MDMODEL>(model), bitmap) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ombrelic::SandboxDecoder& decoder = Decoder();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const bool preview : {false, true}) {
        ++Lost().inputs;
        g_asked = std::chrono::steady_clock::now();
        g_killedAfterAnswer = 0;
        const std::optional<Ombrelic::DecodedImage> image =
            preview ? decoder.DecodePreview(bytes, kPreviewSide) : decoder.DecodeBytes(bytes);
        if (image) {
            FIBITMAP* bitmap = image->bitmap.get();
            FUZZ_CHECK(bitmap != nullptr);
            FUZZ_CHECK(FreeImage_GetWidth(bitmap) > 0 && FreeImage_GetHeight(bitmap) > 0);
            FUZZ_CHECK(image->bMetaTag == 0 || image->bMetaTag == 1);
            FUZZ_CHECK(!preview ||
                       std::uint64_t{FreeImage_GetWidth(bitmap)} * FreeImage_GetHeight(bitmap) <=
                           Ombrelic::kMaxPreviewPixels);
            CheckNoMetadata(bitmap);
        }
        // The helper refuses what the program would not take: an answer of the honest helper
        // that the program's checks refuse means the two sides disagree.
        FUZZ_CHECK(g_killedAfterAnswer == 0);
    }
    // The copy is asked of a file; JPEG or PNG by the input's length, so both encoders run.
    static char path[] = "/tmp/ombrelic-fuzz-XXXXXX";
    static const bool made = [] {
        const int fd = mkstemp(path);
        if (fd < 0)
            return false;
        close(fd);
        std::atexit([] { std::remove(path); });
        return true;
    }();
    if (FILE* file = made ? std::fopen(path, "wb") : nullptr) {
        const bool written = std::fwrite(data, 1, size, file) == size;
        if (std::fclose(file) == 0 && written) {
            ++Lost().inputs;
            g_asked = std::chrono::steady_clock::now();
            g_killedAfterAnswer = 0;
            const std::optional<Ombrelic::FileCopy> copy =
                decoder.ReencodeWithoutMetadata(path, size % 2 == 0 ? FIF_JPEG : FIF_PNG);
            if (copy) {
                FUZZ_CHECK(!copy->bLossless);
                FUZZ_CHECK(copy->bMetaTag == 0 || copy->bMetaTag == 1);
                FUZZ_CHECK(copy->bMetaTag == 1 || copy->bytes.empty());
                FUZZ_CHECK(copy->width > 0 && copy->height > 0);
            }
            FUZZ_CHECK(g_killedAfterAnswer == 0);
        }
    }
    return 0;
}
