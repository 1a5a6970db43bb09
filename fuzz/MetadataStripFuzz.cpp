// The helper's walk of JPEG segments and PNG chunks that leaves metadata out of a copy, on any
// bytes: it never reads out of bounds; a copy it makes is no longer than the file, starts as the
// file does, holds no metadata segment or chunk (walking it again leaves out nothing and gives
// the same bytes), and counts what it left out.

#include <string>

#include "decoder/helper/StrippedFile.h"
#include "support/FuzzInput.h"

namespace
{

template <typename Strip>
void CheckStrip(const std::string& bytes, Strip strip, std::size_t start)
{
    const std::optional<OmbrelicHelper::StrippedFile> stripped = strip(bytes);
    if (!stripped)
        return;
    FUZZ_CHECK(stripped->bytes.size() <= bytes.size());
    FUZZ_CHECK(stripped->bytes.compare(0, start, bytes, 0, start) == 0);
    const std::optional<OmbrelicHelper::StrippedFile> again = strip(stripped->bytes);
    FUZZ_CHECK(again);
    FUZZ_CHECK(again->nDropped == 0);
    FUZZ_CHECK(again->bytes == stripped->bytes);
    FUZZ_CHECK(stripped->nDropped == 0 || stripped->bytes.size() < bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckStrip(bytes, OmbrelicHelper::StripJpegMetadata, 2);
    CheckStrip(bytes, OmbrelicHelper::StripPngMetadata, 8);
    return 0;
}
