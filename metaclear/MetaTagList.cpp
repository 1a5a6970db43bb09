/*
 * Walks one metadata model of a bitmap with FreeImage's find-first and find-next calls and copies
 * each tag's key and text into a row. The search handle is closed on return.
 */
#include "MetaTagList.h"

#include <memory>

namespace Ombrelic
{

namespace
{

struct EnumerationCloser {
    void operator()(FIMETADATA* handle) const { FreeImage_FindCloseMetadata(handle); }
};

std::string TextOrEmpty(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace

std::vector<MetaTagRow> ListMetaTags(FIBITMAP* bitmap, FREE_IMAGE_MDMODEL model)
{
    std::vector<MetaTagRow> rows;
    if (bitmap == nullptr)
        return rows;
    FITAG* tag = nullptr;
    const std::unique_ptr<FIMETADATA, EnumerationCloser> enumeration(
        FreeImage_FindFirstMetadata(model, bitmap, &tag));
    // Null means that the model holds no tag; past this check tag is set, so the loop can read
    // before it advances.
    if (!enumeration)
        return rows;
    do {
        // The value text lives in FreeImage's buffer until the next call: copy it at once.
        std::string value = TextOrEmpty(FreeImage_TagToString(model, tag, nullptr));
        rows.push_back({TextOrEmpty(FreeImage_GetTagKey(tag)), std::move(value)});
    } while (FreeImage_FindNextMetadata(enumeration.get(), &tag));
    return rows;
}

} // namespace Ombrelic
