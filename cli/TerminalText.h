#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Ombrelic::Cli
{

// Text from outside (a server's answer, a picture's tags) made safe to print on a terminal: the
// C0 controls and DEL become "\xNN", the C1 controls (U+0080 to U+009F, which some terminals take
// as the start of an escape sequence) become "\u00NN", and a backslash becomes "\\", so that the
// printed text tells exactly what was sent. Everything else, other UTF-8 included, stays.
std::string TerminalText(std::string_view text);

// A text from outside as it stands inside a message: at most `limit` bytes of it, cut at the
// start of a UTF-8 character and followed by "..." when it is longer (a path of any length
// still gives a message one can read).
constexpr std::size_t kMessageTextLimit = 200;
std::string ShortText(std::string_view text, std::size_t limit = kMessageTextLimit);

} // namespace Ombrelic::Cli
