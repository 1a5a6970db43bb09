#pragma once

#include <string>
#include <string_view>

namespace Ombrelic
{

// Converts text in the Korean code page 949 to UTF-8 with iconv. A byte or byte pair that is no
// character of the code page becomes "?", the code page's default character, and the text
// after it is still converted; so is a lead byte cut off at the end.
std::string Cp949ToUtf8(std::string_view bytes);

} // namespace Ombrelic
