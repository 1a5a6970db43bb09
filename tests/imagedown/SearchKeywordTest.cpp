/*
 * Checks the path from a typed keyword to the search address: the length test, the
 * percent-encoding and the assembly of the query. Keywords are UTF-8 and are treated byte by byte,
 * not letter by letter.
 */
#include <string>

#include <gtest/gtest.h>

#include "imagedown/SearchKeyword.h"

using Ombrelic::BuildSearchUrl;
using Ombrelic::EncodeSearchKeyword;
using Ombrelic::IsSearchKeywordLongEnough;

TEST(EncodeSearchKeyword, EscapesEveryByteOutsideTheUnreservedSet)
{
    struct Case {
        std::string keyword;
        std::string query;
    };
    // Each escaped byte becomes three characters, so the three bytes of "꽃" become nine. The
    // explicit length of 3 keeps the zero byte, which would otherwise end the string.
    const Case cases[] = {
        {"sky", "sky"},
        {"꽃", "%EA%BD%83"},
        {"a꽃", "a%EA%BD%83"},
        {"꽃a", "%EA%BD%83a"},
        // A letter of two UTF-8 bytes, then ASCII that stays as it is.
        {"αbc", "%CE%B1bc"},
        {"Жx", "%D0%96x"},
        // Characters that would change the query are escaped too.
        {"cat&key=x", "cat%26key%3Dx"},
        {"blue sky", "blue%20sky"},
        {"#+/?%", "%23%2B%2F%3F%25"},
        {"AZaz09-._~", "AZaz09-._~"},
        {std::string("a\0b", 3), "a%00b"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeSearchKeyword(c.keyword), c.query) << c.keyword;
}

// One letter outside ASCII is enough, as "α" takes two bytes and "꽃" three.
TEST(IsSearchKeywordLongEnough, NeedsTwoBytes)
{
    EXPECT_FALSE(IsSearchKeywordLongEnough(""));
    EXPECT_FALSE(IsSearchKeywordLongEnough("a"));
    EXPECT_TRUE(IsSearchKeywordLongEnough("ab"));
    EXPECT_TRUE(IsSearchKeywordLongEnough("꽃"));
    EXPECT_TRUE(IsSearchKeywordLongEnough("α"));
}

TEST(BuildSearchUrl, TakesHostAndKeyFromTheSettings)
{
    Ombrelic::DeploymentSettings settings;
    settings.apiKey = "31846027-e5c09a7d3b1f46e82a0c95d7b";
    EXPECT_EQ(BuildSearchUrl(settings, "꽃", 1),
              "https://pixabay.com/api/?key=31846027-e5c09a7d3b1f46e82a0c95d7b&q=%EA%BD%83"
              "&image_type=photo&page=1&per_page=60");

    settings.searchHost = "127.0.0.1:8443";
    // The key is escaped like the keyword; unescaped, this one would add a second q to the query.
    settings.apiKey = "k&q=x";
    EXPECT_EQ(BuildSearchUrl(settings, "sky", 5),
              "https://127.0.0.1:8443/api/?key=k%26q%3Dx&q=sky&image_type=photo&page=5"
              "&per_page=60");
}
