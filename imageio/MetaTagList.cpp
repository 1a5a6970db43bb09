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

// A tag FreeImage can turn into text: it has a key and a value. A damaged file can leave tags
// without a key, or empty ones whose conversion would read a value that is not there.
bool IsListable(FITAG* tag)
{
    if (tag == nullptr)
        return false;
    const char* key = FreeImage_GetTagKey(tag);
    return key != nullptr && *key != '\0' && FreeImage_GetTagValue(tag) != nullptr &&
           FreeImage_GetTagCount(tag) != 0 && FreeImage_GetTagLength(tag) != 0;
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
    if (!enumeration)
        return rows;
    do {
        // A damaged file can leave FreeImage with a tag that has no key or no value; converting
        // such a tag to text would read through its missing parts, so it is not listed.
        if (!IsListable(tag))
            continue;
        // The value text lives in FreeImage's buffer until the next call: copy it at once.
        std::string value = TextOrEmpty(FreeImage_TagToString(model, tag, nullptr));
        rows.push_back({TextOrEmpty(FreeImage_GetTagKey(tag)), std::move(value)});
    } while (FreeImage_FindNextMetadata(enumeration.get(), &tag));
    return rows;
}

} // namespace Ombrelic
