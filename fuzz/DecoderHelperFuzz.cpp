// A picture's bytes through the real decoder helper and back: the helper may crash, be killed
// by its limits or its sandbox, or refuse; the program's side must come back with a picture
// without metadata, or a clean refusal, and with a working helper for the next input.
// Helpers lost on the way are counted by how they ended and printed at exit: they are
// contained, and a crash inside the helper is not a fault of the program.
//
// OMBRELIC_DECODER names the helper (the one built beside this program by default).

#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <FreeImage.h>

#include "decoder/SandboxDecoder.h"
#include "support/FuzzInput.h"

namespace
{

struct LostHelpers {
    std::size_t inputs = 0;
    std::map<std::string, std::size_t> byEnd; // "signal SIGSEGV", "exit 1", ...

    void Count(int status)
    {
        if (WIFSIGNALED(status)) {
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

Ombrelic::SandboxDecoder& Decoder()
{
    static Ombrelic::SandboxDecoder* decoder = [] {
        Ombrelic::SandboxDecoder::Options options;
        const char* named = std::getenv("OMBRELIC_DECODER");
        options.helperPath = named != nullptr && *named != '\0' ? named : OMBRELIC_DECODER;
        // Shorter than the program's wait, so that a picture that keeps the helper busy for long
        // does not stall the run; it counts as a lost helper (killed).
        options.timeout = std::chrono::milliseconds(10000);
        options.afterHelperLost = [](int status) { Lost().Count(status); };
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
    ++Lost().inputs;
    const std::optional<Ombrelic::DecodedImage> image =
        decoder.DecodeBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (image) {
        FIBITMAP* bitmap = image->bitmap.get();
        FUZZ_CHECK(bitmap != nullptr);
        FUZZ_CHECK(FreeImage_GetWidth(bitmap) > 0 && FreeImage_GetHeight(bitmap) > 0);
        FUZZ_CHECK(image->bMetaTag == 0 || image->bMetaTag == 1);
        CheckNoMetadata(bitmap);
    }
    return 0;
}
