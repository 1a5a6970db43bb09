#pragma once

#include <cstdint>
#include <string>

#include "platform/DeploymentSettings.h"

namespace Ombrelic
{

// A keyword needs at least this many bytes (UTF-8): one ASCII letter is refused, one Hangul
// syllable is taken.
constexpr std::size_t kMinKeywordBytes = 2;

bool IsSearchKeywordLongEnough(const std::string& keyword);

// The keyword as the query carries it. Every byte outside A-Z a-z 0-9 - . _ ~ is written as
// %XX in upper-case hex, so "&", "#", "=", "+" or a space cannot change the query; non-ASCII
// characters come out as their UTF-8 bytes: "sky" -> "sky", "꽃" -> "%EA%BD%83".
std::string EncodeSearchKeyword(const std::string& keyword);

// "https://<search_host>/api/?key=<api_key>&q=<keyword>&image_type=photo&page=<n>&per_page=60",
// with the key and keyword encoded as above.
std::string BuildSearchUrl(const DeploymentSettings& settings, const std::string& keyword,
                           std::int32_t nPage);

} // namespace Ombrelic
