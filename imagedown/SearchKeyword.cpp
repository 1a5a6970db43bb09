#include "imagedown/SearchKeyword.h"

#include <new>

#include "platform/CurlHandles.h"

namespace Ombrelic
{

bool IsSearchKeywordLongEnough(const std::string& keyword)
{
    return keyword.size() >= kMinKeywordBytes;
}

std::string EncodeSearchKeyword(const std::string& keyword)
{
    if (keyword.empty())
        return {};
    // curl_easy_escape keeps exactly the unreserved bytes and writes the others in upper case;
    // it needs no handle.
    const CurlText escaped(
        curl_easy_escape(nullptr, keyword.data(), static_cast<int>(keyword.size())));
    if (!escaped)
        throw std::bad_alloc();
    return escaped.get();
}

std::string BuildSearchUrl(const DeploymentSettings& settings, const std::string& keyword,
                           std::int32_t nPage)
{
    return "https://" + settings.searchHost + "/api/?key=" + EncodeSearchKeyword(settings.apiKey) +
           "&q=" + EncodeSearchKeyword(keyword) +
           "&image_type=photo&page=" + std::to_string(nPage) + "&per_page=60";
}

} // namespace Ombrelic
