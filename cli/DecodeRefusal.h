#pragma once

#include <string>

namespace Ombrelic::Cli
{

// The reason for a JPEG with more scans than the decoder takes.
extern const char* const kTooManyScansReason;

// Why the decoder gave nothing for a file, as far as can be told without decoding it in the
// program: it is missing, is no regular file or cannot be opened; a JPEG with more scans than the
// decoder takes (counted by the program's own walker); otherwise it is not a JPEG or PNG picture,
// or is damaged.
std::string DecodeRefusalReason(const std::string& path);

} // namespace Ombrelic::Cli
