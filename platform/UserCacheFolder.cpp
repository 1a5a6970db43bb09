#include "platform/UserCacheFolder.h"

#include <cstdlib>

namespace Ombrelic
{

namespace
{

std::string AbsoluteEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // Relative entries are ignored, as the XDG rules ask.
    return value != nullptr && value[0] == '/' ? value : "";
}

} // namespace

std::string UserCacheFolder()
{
    const std::string named = AbsoluteEnvironment("XDG_CACHE_HOME");
    if (!named.empty())
        return named + "/ombrelic";
    const std::string home = AbsoluteEnvironment("HOME");
    if (!home.empty())
        return home + "/.cache/ombrelic";
    return {};
}

} // namespace Ombrelic
