/*
 * Checks the conversion of Korean code page 949 bytes to UTF-8 on short samples and on one long
 * text. A byte that starts no valid character becomes a question mark, and conversion goes on with
 * the byte after it.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/Cp949Text.h"

using Ombrelic::Cp949ToUtf8;

TEST(Cp949ToUtf8, ConvertsTheCodePageAndMarksWhatIsNoCharacterOfIt)
{
    struct Case {
        const char* what;
        std::string cp949;
        std::string utf8;
    };
    const Case cases[] = {
        {"ASCII stays", "sky {\"a\":1}\r", "sky {\"a\":1}\r"},
        {"Hangul", "\xB2\xC9", "꽃"},                       // U+AF43
        {"Hangul of the extended range", "\x81\x41", "갂"}, // U+AC02, outside EUC-KR
        {"Greek", "\xA5\xE1x", "αx"},
        {"lead byte before a byte no trail can be", "\xB2\x20z", "? z"},
        {"lead byte cut off at the end", "ab\xB2", "ab?"},
        {"zero bytes stay", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp949ToUtf8(c.cp949), c.utf8) << c.what;
}

TEST(Cp949ToUtf8, ConvertsTextLongerThanOneBlock)
{
    std::string cp949;
    std::string utf8;
    // Makes 10000 input bytes and 15000 expected ones, as the character takes two bytes in the
    // code page and three in UTF-8.
    for (int i = 0; i < 5000; ++i) {
        cp949 += "\xB2\xC9";
        utf8 += "꽃";
    }
    EXPECT_EQ(Cp949ToUtf8(cp949), utf8);
}
