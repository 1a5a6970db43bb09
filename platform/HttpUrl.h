#pragma once

#include <optional>
#include <string>

namespace Ombrelic
{

// An http or https address split into the parts a request is made from.
struct HttpUrl {
    std::string scheme; // "http" or "https"
    std::string host;
    int port = 0;       // the port the address names, else 80 or 443
    std::string object; // path and query as the request line carries them; "/" when empty
};

// Splits the address; nothing when it cannot be split or is neither http nor https. The object
// is taken from the parsed path and query, never by searching for the host name in the text,
// so a port or user part in the address cannot end up in the request line.
std::optional<HttpUrl> SplitHttpUrl(const std::string& url);

} // namespace Ombrelic
