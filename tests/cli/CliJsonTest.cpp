#include <string>

#include <gtest/gtest.h>
#include <json/json.h>

#include "cli/CliJson.h"

using Ombrelic::Cli::JsonLine;

// A file name is any bytes: what is UTF-8 is written as its characters (escaped as \u, as
// before), every other byte as the lone surrogate U+DC80..U+DCFF that Python's
// os.fsdecode gives it, so that os.fsencode of the text is the name again.
TEST(CliJson, BytesThatAreNotUtf8BecomeSurrogateEscapes)
{
    const struct {
        std::string bytes;
        std::string json;
    } cases[] = {
        {"plain.jpg", R"(["plain.jpg"])"},
        {"\xea\xb0\x80.jpg", R"(["\uac00.jpg"])"}, // UTF-8 Hangul
        // CP949 Hangul; a pair of its bytes that is UTF-8 stays a character, as os.fsdecode has it
        {"\xc7\xd1\xb1\xdb.jpg", R"(["\udcc7\u0471\udcdb.jpg"])"},
        {"\xb1\xdb", R"(["\udcb1\udcdb"])"},
        {"\xf0\x9f\x98\x80", R"(["\ud83d\ude00"])"},             // beyond the first plane
        {"\xc1\x81", R"(["\udcc1\udc81"])"},                     // an overlong form
        {"\xe0\x80\xaf", R"(["\udce0\udc80\udcaf"])"},           // another
        {"\xed\xb2\x80", R"(["\udced\udcb2\udc80"])"},           // a surrogate's own form
        {"\xf4\x90\x80\x80", R"(["\udcf4\udc90\udc80\udc80"])"}, // past U+10FFFF
        {"\xe2\x82", R"(["\udce2\udc82"])"},                     // cut short at the end
        {"\xe2\x82x", R"(["\udce2\udc82x"])"},                   // cut short before a letter
        {"\x80\xff", R"(["\udc80\udcff"])"},                     // no lead byte, never a byte
        {"q\"b\\s\n\x01", R"(["q\"b\\s\n\u0001"])"},             // JSON's own escapes
    };
    for (const auto& c : cases) {
        Json::Value value(Json::arrayValue);
        value.append(c.bytes);
        EXPECT_EQ(JsonLine(value), c.json) << c.json;
    }
}

// Everything else is written as before: members in order of their names, numbers, null.
TEST(CliJson, OtherValuesAsBefore)
{
    Json::Value value(Json::objectValue);
    value["b"] = 2;
    value["a"] = Json::Value();
    value["c"] = Json::Value(Json::arrayValue);
    value["c"].append(true);
    value["c"].append(1.5);
    value["c"].append(-3);
    value["d"] = Json::Value(Json::objectValue);
    value["\xff"] = "x";
    EXPECT_EQ(JsonLine(value), R"({"a":null,"b":2,"c":[true,1.5,-3],"d":{},"\udcff":"x"})");
}
