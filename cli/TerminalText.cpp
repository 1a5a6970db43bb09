#include "cli/TerminalText.h"

#include <cstdio>

namespace Ombrelic::Cli
{

std::string TerminalText(std::string_view text)
{
    std::string safe;
    safe.reserve(text.size());
    char escape[8];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Past the end this is 0, so a final lone 0xC2 is copied as it is.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            safe += escape;
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04X", next);
            safe += escape;
            ++i;
        } else if (byte == '\\') {
            safe += "\\\\";
        } else {
            safe += static_cast<char>(byte);
        }
    }
    return safe;
}

std::string ShortText(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    std::size_t end = limit;
    // Back to the start of the character that does not fit (a character has at most three
    // continuation bytes; bytes that are no UTF-8 are cut where they stand).
    for (int back = 0;
         back < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u; ++back)
        --end;
    return std::string(text.substr(0, end)) + "...";
}

} // namespace Ombrelic::Cli
