#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DeploymentSettings.h"
#include "platform/FileCache.h"

namespace Ombrelic
{

// The previews fetched for the tiles, kept in the settings' cache folder ("<cacheFolder>/
// previews") for a day within kPreviewCacheBytes, the ones used longest ago going first, so
// paging back or searching again shows the tiles without fetching them. Keyed by the preview's
// address; an address that carries the API key is never kept, so the key reaches no cache file.
// Caches nothing when the settings name no folder. Safe to use from several threads.
class PreviewCache
{
  public:
    static constexpr std::uint64_t kPreviewCacheBytes = 64ull * 1024 * 1024;

    explicit PreviewCache(const DeploymentSettings& settings, FileCache::Clock clock = {});

    std::optional<std::string> Get(const std::string& url) const;
    bool Put(const std::string& url, std::string_view bytes);

  private:
    bool MayKeep(const std::string& url) const;

    std::string m_apiKey;
    FileCache m_files;
};

} // namespace Ombrelic
