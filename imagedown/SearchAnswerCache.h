#pragma once

#include <chrono>
#include <string>

#include "platform/DeploymentSettings.h"
#include "platform/FileCache.h"

namespace Ombrelic
{

// The search service asks that its answers be kept no longer than a day.
constexpr std::chrono::hours kSearchAnswerMaxAge{24};

// The key of a request address in the answer cache: the address without its "key" parameter,
// with the scheme and host in lower case and the other query parameters in the order of their
// text. So the API key never reaches a cache file, and two requests that differ only in their
// key or the order of their parameters share one entry.
std::string SearchCacheKey(const std::string& url);

// The answer cache of the settings' cache folder ("<cacheFolder>/search"); caches nothing when
// the settings name no folder.
FileCache SearchAnswerCache(const DeploymentSettings& settings, FileCache::Clock clock = {});

} // namespace Ombrelic
