/*
 * Feeds JSON text to the search answer parser and compares the total, the hit count and the fields
 * of each hit. Well-formed pages come from a small generator, and odd ones are written out by hand
 * in tables. Together they draw the line between what the parser tolerates, such as missing or
 * mistyped members, and what makes it return nothing, such as broken JSON or a top level that is
 * no object.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imagedown/SearchAnswer.h"

using Ombrelic::ParseSearchAnswer;
using Ombrelic::SearchAnswer;
using Ombrelic::SearchHit;

namespace
{

// Builds one hit whose numbers and addresses derive from the id, so a mixed-up field or order
// shows. Id 7 gives width 4007, height 3007 and size 2457607. The views and tags members are
// extras that the parser has to pass over.
std::string Hit(int id)
{
    const std::string n = std::to_string(id);
    return R"({"id":)" + n + R"(,"pageURL":"https://pixabay.com/photos/)" + n +
           R"(/","type":"photo","previewURL":"https://cdn/)" + n +
           R"(_150.jpg","webformatURL":"https://cdn/)" + n +
           R"(_640.png","largeImageURL":"https://cdn/)" + n + R"(_1280.jpg","imageWidth":)" +
           std::to_string(4000 + id) + R"(,"imageHeight":)" + std::to_string(3000 + id) +
           R"(,"imageSize":)" + std::to_string(2457600 + id) +
           R"(,"views":10,"tags":"꽃, flower"})";
}

// Filled by position in the tables below, so the order of the members matters.
struct Expected {
    int id;
    std::string large;
    int width;
    int height;
    int size;
    std::string web;
    std::string preview;
};

// The preview address sits on the hit itself, while the other values sit in its record.
void ExpectHit(const SearchHit& hit, const Expected& e, const std::string& what)
{
    EXPECT_EQ(hit.record.nId, e.id) << what;
    EXPECT_EQ(hit.record.strLargeImageURL, e.large) << what;
    EXPECT_EQ(hit.record.nImageWidth, e.width) << what;
    EXPECT_EQ(hit.record.nImageHeight, e.height) << what;
    EXPECT_EQ(hit.record.nImageSize, e.size) << what;
    EXPECT_EQ(hit.record.strWebformatURL, e.web) << what;
    EXPECT_EQ(hit.strPreviewURL, e.preview) << what;
}

} // namespace

TEST(ParseSearchAnswer, ReadsTheTotalAndEveryHitInOrder)
{
    std::string text = R"({"total":1000,"totalHits":500,"hits":[)";
    for (int i = 0; i < 60; ++i)
        text += (i > 0 ? "," : "") + Hit(i);
    text += "]}";
    const auto answer = ParseSearchAnswer(text);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->nTotal, 1000);
    // The count is the number of elements in the hits array, not the 500 of totalHits.
    EXPECT_EQ(answer->nHitCount, 60);
    ASSERT_EQ(answer->hits.size(), 60u);
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        ExpectHit(answer->hits[static_cast<std::size_t>(i)],
                  {i, "https://cdn/" + n + "_1280.jpg", 4000 + i, 3000 + i, 2457600 + i,
                   "https://cdn/" + n + "_640.png", "https://cdn/" + n + "_150.jpg"},
                  "hit " + n);
    }
}

TEST(ParseSearchAnswer, ReadsMissingOrMistypedMembersAsZeroOrEmptyAndTheOthersStill)
{
    struct Case {
        const char* what;
        std::string hit;
        Expected expected;
    };
    // A mistyped member costs only itself: in "size as a string" the size reads as 0 while the
    // width 640 survives. Fractions are cut toward zero, 12.9 to 12 and -3.5 to -3, and 1e3 is
    // 1000. Numbers outside the 32-bit range become 0, so 2147483648 is lost while 2147483647 and
    // -2147483648 are kept. The smallest value is written as a subtraction because 2147483648 does
    // not fit an int literal.
    const Case cases[] = {
        {"no members", "{}", {0, "", 0, 0, 0, "", ""}},
        {"null hit", "null", {0, "", 0, 0, 0, "", ""}},
        {"no previewURL",
         R"({"id":7,"webformatURL":"w.png","imageSize":5})",
         {7, "", 0, 0, 5, "w.png", ""}},
        {"size as a string",
         R"({"id":7,"imageSize":"2457600","imageWidth":640})",
         {7, "", 640, 0, 0, "", ""}},
        {"text members as numbers, objects, arrays",
         R"({"id":7,"largeImageURL":5,"webformatURL":{"a":1},"previewURL":["p"],"imageHeight":9})",
         {7, "", 0, 9, 0, "", ""}},
        {"numbers as booleans, null, objects",
         R"({"id":true,"imageWidth":null,"imageHeight":{},"imageSize":[1],"largeImageURL":"l"})",
         {0, "l", 0, 0, 0, "", ""}},
        {"fractions truncated",
         R"({"id":12.9,"imageWidth":-3.5,"imageSize":1e3})",
         {12, "", -3, 0, 1000, "", ""}},
        {"out of the 32-bit range",
         R"({"id":2147483647,"imageWidth":-2147483648,"imageHeight":2147483648,"imageSize":1e300})",
         {2147483647, "", -2147483647 - 1, 0, 0, "", ""}},
        {"UTF-8 text kept",
         R"({"webformatURL":"https://h/꽃.png"})",
         {0, "", 0, 0, 0, "https://h/꽃.png", ""}},
    };
    for (const Case& c : cases) {
        const auto answer = ParseSearchAnswer(R"({"total":3,"hits":[)" + c.hit + "]}");
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->nTotal, 3) << c.what;
        ASSERT_EQ(answer->hits.size(), 1u) << c.what;
        ExpectHit(answer->hits[0], c.expected, c.what);
    }
}

TEST(ParseSearchAnswer, SkipsHitsThatAreNeitherObjectsNorNullButCountsThem)
{
    const auto answer =
        ParseSearchAnswer(R"({"total":9,"hits":[5,{"id":1},"x",null,[],true,{"id":2}]})");
    ASSERT_TRUE(answer);
    // Seven elements are counted but three become hits. The null one yields an empty hit with id 0
    // between ids 1 and 2, while the number, string, array and boolean are left out.
    EXPECT_EQ(answer->nHitCount, 7);
    ASSERT_EQ(answer->hits.size(), 3u);
    EXPECT_EQ(answer->hits[0].record.nId, 1);
    EXPECT_EQ(answer->hits[1].record.nId, 0);
    EXPECT_EQ(answer->hits[2].record.nId, 2);
}

TEST(ParseSearchAnswer, WalksTheHitsOfOnePageAtMost)
{
    std::string text = R"({"total":1000000,"hits":[)";
    for (int i = 0; i < 70; ++i)
        text += (i > 0 ? "," : "") + Hit(i);
    const auto answer = ParseSearchAnswer(text + "]}");
    ASSERT_TRUE(answer);
    // Of 70 hits, ids 0 to 59 are read.
    EXPECT_EQ(answer->nHitCount, 60);
    ASSERT_EQ(answer->hits.size(), 60u);
    EXPECT_EQ(answer->hits.back().record.nId, 59);

    std::string nulls = R"({"total":1,"hits":[5)";
    for (int i = 0; i < 100000; ++i)
        nulls += ",null";
    const auto many = ParseSearchAnswer(nulls + "]}");
    ASSERT_TRUE(many);
    EXPECT_EQ(many->nHitCount, 60);
    // The limit applies to elements walked, not to hits kept. The leading 5 uses one of the 60
    // places, which leaves 59 nulls.
    EXPECT_EQ(many->hits.size(), 59u);
}

TEST(ParseSearchAnswer, AReadableAnswerWithoutHits)
{
    struct Case {
        const char* text;
        int total;
    };
    // A hits member that is missing, null or an object counts as no hits and does not spoil the
    // total. A total given as the string "61" reads as 0, and white space around the object is
    // accepted.
    const Case cases[] = {
        {R"({"total":0,"totalHits":0,"hits":[]})", 0},
        {R"({"total":61,"hits":[]})", 61},
        {R"({"total":61})", 61},
        {R"({"total":61,"hits":{"id":1}})", 61},
        {R"({"total":61,"hits":null})", 61},
        {R"({"total":"61","hits":[]})", 0},
        {"{}", 0},
        {"\r {\"total\":5}\r ", 5},
    };
    for (const Case& c : cases) {
        const auto answer = ParseSearchAnswer(c.text);
        ASSERT_TRUE(answer) << c.text;
        EXPECT_EQ(answer->nTotal, c.total) << c.text;
        EXPECT_EQ(answer->nHitCount, 0) << c.text;
        EXPECT_TRUE(answer->hits.empty()) << c.text;
    }
}

TEST(ParseSearchAnswer, RefusesWhatIsNoJsonObject)
{
    // The reader is strict: a cut text, a second object after the first, a trailing comma and
    // single quotes are all refused, as are valid JSON values that are not objects.
    const char* cases[] = {
        "",
        "<html><body>Service unavailable</body></html>",
        "[INVALID] API key",
        R"([{"total":1}])",
        "null",
        "42",
        R"("text")",
        R"({"total":1,"hits":[)",
        R"({"total":1} {"total":2})",
        R"({"total":1,})",
        R"({'total':1})",
    };
    for (const char* text : cases)
        EXPECT_FALSE(ParseSearchAnswer(text)) << text;
}

TEST(ParseSearchAnswer, RefusesNestingDeeperThanTheReadersLimit)
{
    std::string text = R"({"total":1,"x":)";
    // The brackets balance, so the text is well-formed JSON and depth is the reason for refusing
    // it.
    text += std::string(5000, '[') + std::string(5000, ']') + "}";
    EXPECT_FALSE(ParseSearchAnswer(text));
}
