/*
 * Names and opens the store for search answers. SearchCacheKey splits an address into base and
 * parameters, brings both into one form and joins them again; SearchAnswerCache sets up the
 * FileCache that takes such names. The cache is not told which parameter is secret, so addresses
 * must go through SearchCacheKey first.
 */
#include "imagedown/SearchAnswerCache.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace Ombrelic
{

namespace
{

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

std::string SearchCacheKey(const std::string& url)
{
    const std::string_view text(url);
    const std::size_t query = std::min(text.find('?'), text.size());
    // A fragment never goes to the server.
    const std::string_view whole = text.substr(0, std::min(text.find('#'), text.size()));
    // A '?' behind the '#' belongs to the fragment, so query can lie past the end of whole.
    std::string_view start = whole.substr(0, std::min(query, whole.size()));
    std::string key;
    const std::size_t schemeEnd = start.find("://");
    if (schemeEnd != std::string_view::npos) {
        // The path keeps its case, since servers may tell "/Api" from "/api".
        const std::size_t hostEnd = std::min(start.find('/', schemeEnd + 3), start.size());
        key = Lower(start.substr(0, hostEnd)) + std::string(start.substr(hostEnd));
    } else {
        key = std::string(start);
    }

    std::vector<std::string_view> parameters;
    std::string_view rest = query < whole.size() ? whole.substr(query + 1) : std::string_view();
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('&'), rest.size());
        const std::string_view parameter = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // Without '=' the name is the whole parameter, so a bare "key" is dropped too.
        const std::string_view name = parameter.substr(0, parameter.find('='));
        if (!parameter.empty() && name != "key")
            parameters.push_back(parameter);
    }
    // "?b=2&key=x&a=1" ends up as "?a=1&b=2".
    std::sort(parameters.begin(), parameters.end());
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        key += i == 0 ? '?' : '&';
        key += parameters[i];
    }
    return key;
}

FileCache SearchAnswerCache(const DeploymentSettings& settings, FileCache::Clock clock)
{
    // An empty folder must stay empty: with "/search" added it would name a real folder at the
    // root.
    const std::string folder = settings.cacheFolder.empty() ? "" : settings.cacheFolder + "/search";
    return FileCache(folder, {kSearchAnswerMaxAge, 0}, std::move(clock));
}

} // namespace Ombrelic
