/*
 * Puts a test of the address in front of a FileCache: Get and Put both ask MayKeep first, so a
 * refused address is neither looked up nor stored.
 */
#include "imagedown/PreviewCache.h"

#include "imagedown/SearchAnswerCache.h"

namespace Ombrelic
{

PreviewCache::PreviewCache(const DeploymentSettings& settings, FileCache::Clock clock)
    : m_apiKey(settings.apiKey),
      m_files(settings.cacheFolder.empty() ? "" : settings.cacheFolder + "/previews",
              {kSearchAnswerMaxAge, kPreviewCacheBytes}, std::move(clock))
{
}

bool PreviewCache::MayKeep(const std::string& url) const
{
    // Searching for an empty key gives position 0 and not npos, so without the empty() test no
    // address would be kept when no key is set.
    return !url.empty() && (m_apiKey.empty() || url.find(m_apiKey) == std::string::npos);
}

std::optional<std::string> PreviewCache::Get(const std::string& url) const
{
    return MayKeep(url) ? m_files.Get(url) : std::nullopt;
}

bool PreviewCache::Put(const std::string& url, std::string_view bytes)
{
    return MayKeep(url) && m_files.Put(url, bytes);
}

} // namespace Ombrelic
