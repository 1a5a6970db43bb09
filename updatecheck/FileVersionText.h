#pragma once

#include <string>

namespace Ombrelic
{

// The program's version as "major,minor,build,revision" ("1,0,0,5"), from the version compiled
// in; empty when the build carries none.
std::string GetFileVersionText();

} // namespace Ombrelic
