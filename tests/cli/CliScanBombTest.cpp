/*
 * Checks how the real program treats JPEGs at and far beyond its limit on scans. Generated
 * pictures are written to one temporary folder and the program's copies go to another, so an empty
 * output folder proves that a refusal wrote nothing. A table of command lines covers the refusals;
 * a picture exactly at the limit then has to pass.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "BombPicture.h"
#include "CliRunner.h"
#include "TestFiles.h"

using CliTest::CliRun;
using CliTest::RunCli;
using OmbrelicTest::TempDir;

namespace
{

const std::string kReason = "a JPEG of more than 500 scans (a decoding bomb)";

// A parse failure is recorded with the text but does not stop the test; the caller then compares
// whatever value was left.
Json::Value ParseJson(const std::string& text)
{
    Json::Value value;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

} // namespace

// A progressive JPEG whose one scan repeats 20,000 times is refused by every command that would
// decode it, with the reason, and no copy is written; a JPEG of 500 scans is still read.
TEST(CliScanBomb, EveryCommandRefusesItWithTheReason)
{
    TempDir dir;
    TempDir out;
    const std::string bomb = dir.file("bomb.jpg");
    OmbrelicTest::WriteBytes(bomb, OmbrelicTest::ScanBombJpeg(256, 256, 20000));
    const std::string folder = out.path().string();
    const struct {
        std::vector<std::string> args;
        std::string out; // the expected output, or nothing for a JSON line
        std::string err;
        bool bJson;
    } cases[] = {
        {{"tags", bomb}, "", "ombrelic-cli: " + bomb + ": " + kReason + "\n", false},
        {{"clean", "-o", folder, bomb}, "refused: " + bomb + ": " + kReason + "\n", "", false},
        {{"clean", "--reencode", "-o", folder, bomb},
         "refused: " + bomb + ": " + kReason + "\n",
         "",
         false},
        {{"clean", "--verify", "-o", folder, bomb},
         "refused: " + bomb + ": " + kReason + "\n",
         "",
         false},
        {{"clean", "--json", "-o", folder, bomb}, "", "", true},
    };
    // A refusal exits with 1 in each case, but `tags` reports it on stderr while `clean` puts it
    // on stdout and leaves stderr empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        if (c.bJson) {
            const Json::Value line = ParseJson(run.out);
            EXPECT_EQ(line["result"], "refused");
            EXPECT_EQ(line["reason"], kReason);
        } else {
            EXPECT_EQ(run.out, c.out);
        }
        EXPECT_TRUE(OmbrelicTest::NamesIn(out.path()).empty());
    }

    // A picture made with one repeat already holds `base` scans, so 500 - base + 1 repeats give
    // 500 in all. With a base of 4 that would be 497 repeats: 3 + 497 = 500.
    const unsigned base = OmbrelicTest::CountScanMarkers(OmbrelicTest::ScanBombJpeg(64, 64, 1));
    const std::string atBound = dir.file("scans500.jpg");
    OmbrelicTest::WriteBytes(atBound, OmbrelicTest::ScanBombJpeg(64, 64, 500 - base + 1));
    const CliRun tags = RunCli({"tags", atBound});
    EXPECT_EQ(tags.status, 0) << tags.err;
    const CliRun clean = RunCli({"clean", "-o", folder, atBound});
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.out, "no metadata: " + atBound + "\n");
}
