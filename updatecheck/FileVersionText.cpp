#include "updatecheck/FileVersionText.h"

#include <cstdio>

namespace Ombrelic
{

std::string GetFileVersionText()
{
#if defined(OMBRELIC_VERSION_MAJOR) && defined(OMBRELIC_VERSION_MINOR) &&                          \
    defined(OMBRELIC_VERSION_BUILD) && defined(OMBRELIC_VERSION_REVISION)
    // Each part is a 16-bit field of the file version. "+ 0" turns a part the project version
    // leaves out (an empty definition) into 0.
    const unsigned parts[] = {OMBRELIC_VERSION_MAJOR + 0, OMBRELIC_VERSION_MINOR + 0,
                              OMBRELIC_VERSION_BUILD + 0, OMBRELIC_VERSION_REVISION + 0};
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", static_cast<int>(parts[0] & 0xFFFF),
                  static_cast<int>(parts[1] & 0xFFFF), static_cast<int>(parts[2] & 0xFFFF),
                  static_cast<int>(parts[3] & 0xFFFF));
    return text;
#else
    return {};
#endif
}

} // namespace Ombrelic
