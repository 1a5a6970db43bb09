#pragma once

#include <string>

namespace Ombrelic
{

// The program's folder in the user's cache folder by the XDG rules: $XDG_CACHE_HOME/ombrelic
// when that variable holds an absolute path, else ~/.cache/ombrelic; empty when neither it nor
// HOME is usable (nothing is cached then). The folder is not made here.
std::string UserCacheFolder();

} // namespace Ombrelic
