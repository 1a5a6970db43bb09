/*
 * Checks an address with libcurl's URL parser and rebuilds from the parsed parts what a request
 * needs. One helper fetches each part as a string of its own. Scheme, host and port must all be
 * there, while a missing path or query is filled in or left out.
 */
#include "platform/HttpUrl.h"

#include <cstdlib>

#include "platform/CurlHandles.h"

namespace Ombrelic
{

namespace
{

std::optional<std::string> Part(CURLU* url, CURLUPart part, unsigned int flags = 0)
{
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, flags) != CURLUE_OK)
        return std::nullopt;
    // libcurl allocates this text for the caller to free, so the result is a separate copy.
    CurlText text(raw);
    return std::string(text.get());
}

} // namespace

std::optional<HttpUrl> SplitHttpUrl(const std::string& url)
{
    // An embedded zero would silently cut the address that libcurl sees.
    if (url.find('\0') != std::string::npos)
        return std::nullopt;
    CurlUrlHandle handle(curl_url());
    if (!handle)
        return std::nullopt;
    // No scheme guessing: "host/path" is not an address here. Dot segments stay as written.
    if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_PATH_AS_IS) != CURLUE_OK)
        return std::nullopt;

    HttpUrl parts;
    const auto scheme = Part(handle.get(), CURLUPART_SCHEME);
    const auto host = Part(handle.get(), CURLUPART_HOST);
    const auto port = Part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port || host->empty())
        return std::nullopt;
    if (*scheme != "http" && *scheme != "https")
        return std::nullopt;
    parts.scheme = *scheme;
    parts.host = *host;
    parts.port = std::atoi(port->c_str());

    const auto path = Part(handle.get(), CURLUPART_PATH);
    parts.object = path && !path->empty() ? *path : "/";
    // libcurl returns the query without its question mark, so it is put back: "/a" and "b=1" give
    // "/a?b=1".
    if (const auto query = Part(handle.get(), CURLUPART_QUERY))
        parts.object += "?" + *query;
    return parts;
}

} // namespace Ombrelic
