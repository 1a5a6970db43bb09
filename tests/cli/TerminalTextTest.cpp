#include <string>

#include <gtest/gtest.h>

#include "cli/TerminalText.h"

using Ombrelic::Cli::TerminalText;

// A server's text never reaches the terminal as a control: escape sequences, line breaks and
// the eight-bit introducers are printed as escapes, and what was sent can still be read off.
TEST(TerminalText, EscapesControlsAndKeepsEverythingElse)
{
    const struct {
        std::string text;
        std::string printed;
    } cases[] = {
        {"https://cdn/x_640.jpg", "https://cdn/x_640.jpg"},
        {"https://cdn/\x1b]0;owned\x07.jpg", "https://cdn/\\x1B]0;owned\\x07.jpg"},
        {"a\x1b[2Jb", "a\\x1B[2Jb"},
        {"line\r\nbreak\ttab", "line\\x0D\\x0Abreak\\x09tab"},
        {"del\x7f", "del\\x7F"},
        {"csi\xc2\x9b"
         "2J",
         "csi\\u009B2J"},
        {"c1 end \xc2\x80", "c1 end \\u0080"},
        {"\xea\xbd\x83 and \xc2\xa0", "\xea\xbd\x83 and \xc2\xa0"}, // other UTF-8 stays
        {"back\\slash", "back\\\\slash"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalText(c.text), c.printed) << c.printed;
}

// A name inside a message is cut to a readable length, never inside a character.
TEST(TerminalText, ShortTextCutsLongTextAtACharacter)
{
    const std::string a200(200, 'a');
    const std::string hangul = "\xea\xb0\x80"; // three bytes
    const struct {
        std::string text;
        std::string cut;
    } cases[] = {
        {"short", "short"},
        {a200, a200},
        {a200 + "b", a200 + "..."},
        {std::string(199, 'a') + hangul, std::string(199, 'a') + "..."},
        {std::string(197, 'a') + hangul + "b", std::string(197, 'a') + hangul + "..."},
        {std::string(198, 'a') + hangul + "b", std::string(198, 'a') + "..."},
        {std::string(300, '\x80'), std::string(197, '\x80') + "..."}, // no UTF-8: cut near it
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ombrelic::Cli::ShortText(c.text), c.cut) << c.text.size();
    EXPECT_EQ(Ombrelic::Cli::ShortText("abcdef", 3), "abc...");
}
