#include "platform/TlsTrust.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "platform/CurlHandles.h"

namespace Ombrelic
{

namespace
{

std::optional<std::string> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return text.str();
}

} // namespace

TlsTrust LoadTlsTrust(const std::string& caFile, const std::string& systemBundlePath)
{
    TlsTrust trust;
    if (caFile.empty())
        return trust;
    const auto extra = ReadFile(caFile);
    if (!extra) {
        trust.unreadableCaFile = caFile;
        return trust;
    }
    // A system store that cannot be read leaves the extra file alone trusted (plus the
    // certificate folder libcurl also consults); it never widens trust.
    if (!systemBundlePath.empty()) {
        if (const auto system = ReadFile(systemBundlePath))
            trust.bundle = *system + "\n";
    }
    trust.bundle += *extra;
    return trust;
}

std::string SystemCaBundlePath()
{
    const CurlEasyHandle handle = OpenCurlEasyHandle();
    if (!handle)
        return {};
    char* path = nullptr;
    if (curl_easy_getinfo(handle.get(), CURLINFO_CAINFO, &path) != CURLE_OK || path == nullptr)
        return {};
    return path;
}

} // namespace Ombrelic
