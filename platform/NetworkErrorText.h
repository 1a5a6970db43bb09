#pragma once

#include <string>

#include <curl/curl.h>

namespace Ombrelic
{

// The text a user is shown for a failed exchange: for the common failures (no connection, host
// not found, time-out, certificate not trusted, connection cut, too many redirects, ...) a Korean
// sentence with curl's own text in parentheses after it, so the details stay; curl's text alone
// for the rest.
std::string NetworkErrorText(CURLcode code, const std::string& curlText);

} // namespace Ombrelic
