// A label file beside a picture or a COCO document, any bytes (the first byte picks which):
// whatever is taken is boxes the writer can put down, and what it writes reads back the same.

#include <set>

#include "adjust/BoxLabels.h"
#include "support/FuzzInput.h"

using namespace Ombrelic;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OmbrelicFuzz::FuzzInput input(data, size);
    const bool bCoco = (input.Byte() & 1) != 0;
    const std::string text = input.Rest();
    std::string problem;
    if (!bCoco) {
        const auto boxes = ReadYoloLabels(text, &problem);
        if (!boxes) {
            FUZZ_CHECK(!problem.empty());
            return 0;
        }
        for (const YoloBox& box : *boxes)
            FUZZ_CHECK(box.nClass >= 0 && box.w >= 0 && box.h >= 0);
        const std::string written = WriteYoloLabels(*boxes);
        const auto again = ReadYoloLabels(written, &problem);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(again->size() == boxes->size());
        FUZZ_CHECK(WriteYoloLabels(*again) == written);
        return 0;
    }
    const auto set = ReadCocoLabels(text, &problem);
    if (!set) {
        FUZZ_CHECK(!problem.empty());
        return 0;
    }
    std::set<std::int64_t> ids;
    for (const CocoPicture& picture : set->pictures) {
        FUZZ_CHECK(ids.insert(picture.nId).second);
        FUZZ_CHECK(!picture.fileName.empty() && picture.width >= 0 && picture.height >= 0);
        for (const CocoBox& box : picture.boxes)
            FUZZ_CHECK(box.w >= 0 && box.h >= 0);
    }
    const std::string written = WriteCocoLabels(*set);
    const auto again = ReadCocoLabels(written, &problem);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->pictures.size() == set->pictures.size());
    FUZZ_CHECK(WriteCocoLabels(*again) == written);
    return 0;
}
