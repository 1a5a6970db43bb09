// A search answer as the search service, or anyone answering in its place, could send it: any
// text gives an answer or nothing, and never more hits than one page holds.

#include <string>

#include "imagedown/SearchAnswer.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<Ombrelic::SearchAnswer> answer =
        Ombrelic::ParseSearchAnswer(std::string(reinterpret_cast<const char*>(data), size));
    if (answer) {
        FUZZ_CHECK(answer->nHitCount >= 0 && answer->nHitCount <= 60);
        FUZZ_CHECK(answer->hits.size() <= static_cast<std::size_t>(answer->nHitCount));
    }
    return 0;
}
