/*
 * Runs the command-line program's "tags" command on fixture pictures and compares the output with
 * rows read in the test process through the application's own loader. ReferenceRows supplies the
 * expected keys and values, so the text and JSON forms are held to one source. The last test
 * covers a refused picture, where the outcome is a status and an error line instead of rows.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "CliRunner.h"
#include "TestFiles.h"
#include "decoder/InProcessDecoder.h"
#include "model/LoadImageFile.h"

using CliTest::CliRun;
using CliTest::RunCli;
using OmbrelicTest::Fixture;
using Lines = std::vector<std::string>;

namespace
{

std::vector<Ombrelic::MetaTagRow> ReferenceRows(const std::string& fixture)
{
    const Ombrelic::FreeImageBitmap bitmap = Ombrelic::LoadImageFile(Fixture(fixture));
    return Ombrelic::ExifTagRows(bitmap.get());
}

} // namespace

TEST(CliTags, ListsTheExifRowsAsThePageShowsThem)
{
    const std::vector<Ombrelic::MetaTagRow> rows = ReferenceRows("exif.jpg");
    // Stops an empty reference from passing: with no rows expected, a command that printed nothing
    // would match.
    ASSERT_GE(rows.size(), 4u);
    Lines expected;
    for (const Ombrelic::MetaTagRow& row : rows)
        expected.push_back(row.strKey + "\t" + row.strValue);
    const CliRun run = RunCli({"tags", Fixture("exif.jpg")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.OutLines(), expected);
    // Spelled out rather than taken from ReferenceRows, so the check does not rest on that helper
    // alone.
    EXPECT_NE(run.out.find("Make\tOmbrelic\n"), std::string::npos) << run.out;

    // Metadata outside the EXIF models, or none: no rows.
    for (const char* name : {"xmp.jpg", "plain.png"}) {
        const CliRun none = RunCli({"tags", Fixture(name)});
        EXPECT_EQ(none.status, 0) << name;
        EXPECT_EQ(none.out, "") << name;
    }
}

TEST(CliTags, JsonHoldsTheRowsAndTheMark)
{
    // xmp.jpg separates the mark from the rows: it has metadata, yet the text form lists no rows
    // for it.
    const struct {
        const char* fixture;
        bool bHadMetadata;
    } cases[] = {{"exif.jpg", true}, {"xmp.jpg", true}, {"plain.jpg", false}};
    for (const auto& c : cases) {
        const CliRun run = RunCli({"tags", "--json", Fixture(c.fixture)});
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.OutLines().size(), 1u) << run.out;
        Json::Value value;
        std::istringstream in(run.out);
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr));
        EXPECT_EQ(value["source"], Fixture(c.fixture));
        EXPECT_EQ(value["had_metadata"], c.bHadMetadata) << c.fixture;
        const std::vector<Ombrelic::MetaTagRow> rows = ReferenceRows(c.fixture);
        // Must stop the test on a mismatch, since the loop below indexes rows by the length of the
        // JSON array.
        ASSERT_EQ(value["tags"].size(), rows.size()) << c.fixture;
        for (Json::ArrayIndex i = 0; i < value["tags"].size(); ++i) {
            EXPECT_EQ(value["tags"][i]["key"], rows[i].strKey);
            EXPECT_EQ(value["tags"][i]["value"], rows[i].strValue);
        }
    }
}

TEST(CliTags, ARefusedFileFailsWithItsReason)
{
    const CliRun run = RunCli({"tags", Fixture("truncated.jpg")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "ombrelic-cli: " + Fixture("truncated.jpg") +
                           ": damaged: its header reads, but its picture data does not decode\n");
}
