#pragma once

#include <string>

namespace Ombrelic::Cli
{

// Why the decoder gave nothing for a file, as far as can be told without reading its bytes in
// the program: it is missing, is no regular file or cannot be opened; otherwise it is not a
// JPEG or PNG picture, or is damaged.
std::string DecodeRefusalReason(const std::string& path);

} // namespace Ombrelic::Cli
