/*
 * Checks what the "variants" command promises for a plain batch: the seed decides the copies, the
 * printed lines and the manifest, a refused picture does not hold up the others, and a source is
 * not overwritten. VariantRun makes one run over exif.jpg and plain.png in a temporary folder of
 * its own, so that two runs can be compared byte for byte. The manifest's numbers are checked by
 * replaying the random generator in the test. Comparisons that depend on the dated folder are
 * skipped when the date changed between runs.
 */
#include <ctime>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "CliRunner.h"
#include "TestFiles.h"
#include "adjust/AdjustClock.h"
#include "adjust/AdjustRandom.h"

using CliTest::CliRun;
using CliTest::RunCli;
using OmbrelicTest::Fixture;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using Lines = std::vector<std::string>;
using Names = std::set<std::string>;

namespace
{

std::vector<Json::Value> JsonLines(const std::string& text)
{
    std::vector<Json::Value> values;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        Json::CharReaderBuilder builder;
        // Without this the parser would accept a line with more text after its first value, and
        // two records run together would pass as one.
        builder["failIfExtra"] = true;
        Json::Value value;
        std::string errors;
        std::istringstream one(line);
        EXPECT_TRUE(Json::parseFromStream(builder, one, &value, &errors)) << line;
        values.push_back(value);
    }
    return values;
}

// Accepts -34 to -5 and 35 to 60, ends included. The two ranges do not mirror each other: -20
// passes, 20 does not.
bool IsSignedPercent(double value)
{
    return (value >= -34 && value <= -5) || (value >= 35 && value <= 60);
}

// A run in a folder of its own, with output into its "out" and the manifest "m.jsonl".
struct VariantRun {
    // `wrapper`: a command the program is run by (CliSetup::wrapper).
    explicit VariantRun(const std::vector<std::string>& options,
                        const std::vector<std::string>& wrapper = {})
    {
        std::filesystem::create_directories(dir.file("out"));
        std::vector<std::string> args = {"variants", "-o", "out", "--manifest", "m.jsonl"};
        args.insert(args.end(), options.begin(), options.end());
        // The order matters: kCopies and the index arithmetic on the manifest lines expect
        // exif.jpg first.
        args.push_back(Fixture("exif.jpg"));
        args.push_back(Fixture("plain.png"));
        CliTest::CliSetup setup;
        // With dir as the working folder the program prints and records "out/..." instead of a
        // temporary path, which would differ from run to run.
        setup.workingFolder = dir.path().string();
        setup.wrapper = wrapper;
        run = RunCli(args, setup);
    }

    std::string Dated() const
    {
        // Gives an empty string when there is no dated folder or more than one, since Bytes could
        // not tell which of several to read.
        const Names names = NamesIn(dir.file("out"));
        return names.size() == 1 ? *names.begin() : std::string();
    }
    std::string Bytes(const std::string& name) const
    {
        return ReadBytes(dir.file("out/" + Dated() + "/" + name));
    }

    // Dated and Bytes read the output after the run has ended, so the folder has to live as long
    // as this object.
    TempDir dir;
    CliRun run;
};

const std::vector<std::string> kCopies = {"exif_Adjust_Auto1.jpg", "exif_Adjust_Auto2.jpg",
                                          "plain_Adjust_Auto1.png", "plain_Adjust_Auto2.png"};

} // namespace

TEST(CliVariants, AFixedSeedWritesTheSameFilesAndManifestAgainAndAnotherSeedOthers)
{
    // Taken before the runs. A run dated otherwise means the day has changed since, and the paths
    // expected below would not hold.
    const std::string today = Ombrelic::FormatAdjustDate(std::time(nullptr));
    const std::vector<std::string> options = {"-n", "2", "--rotate", "--flip", "--seed"};
    auto with = [&](const char* seed) {
        std::vector<std::string> o = options;
        o.push_back(seed);
        return o;
    };
    const VariantRun first(with("77")), again(with("77")), other(with("78"));
    for (const VariantRun* v : {&first, &again, &other})
        ASSERT_EQ(v->run.status, 0) << v->run.err;
    if (first.Dated() != today || again.Dated() != today || other.Dated() != today)
        GTEST_SKIP() << "the runs crossed midnight";

    const std::string folder = "out/" + today + "/";
    EXPECT_EQ(first.run.OutLines(),
              (Lines{"seed: 77", "written: " + Fixture("exif.jpg") + " -> " + folder + kCopies[0],
                     "written: " + Fixture("exif.jpg") + " -> " + folder + kCopies[1],
                     "written: " + Fixture("plain.png") + " -> " + folder + kCopies[2],
                     "written: " + Fixture("plain.png") + " -> " + folder + kCopies[3]}));
    EXPECT_EQ(again.run.out, first.run.out);
    EXPECT_EQ(NamesIn(first.dir.file("out/" + today)), Names(kCopies.begin(), kCopies.end()));
    for (const std::string& name : kCopies) {
        ASSERT_FALSE(first.Bytes(name).empty()) << name;
        EXPECT_TRUE(first.Bytes(name) == again.Bytes(name)) << name;
        EXPECT_FALSE(first.Bytes(name) == other.Bytes(name)) << name;
    }

    const std::string manifest = ReadBytes(first.dir.file("m.jsonl"));
    EXPECT_EQ(manifest, ReadBytes(again.dir.file("m.jsonl")));
    const std::vector<Json::Value> lines = JsonLines(manifest);
    ASSERT_EQ(lines.size(), 4u) << manifest;
    // The batch's draws, in its order, from the seed.
    Ombrelic::AdjustRandom random(77);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Json::Value& line = lines[i];
        const Ombrelic::AdjustDraw draw = Ombrelic::DrawBatchVariant(random, true);
        EXPECT_EQ(line["source"], Fixture(i < 2 ? "exif.jpg" : "plain.png")) << i;
        EXPECT_EQ(line["copy"], static_cast<int>(i % 2 + 1)) << i;
        EXPECT_EQ(line["output"], folder + kCopies[i]) << i;
        EXPECT_EQ(line["seed"], 77) << i;
        EXPECT_EQ(line["flip"], true) << i;
        EXPECT_EQ(line["rotate"], true) << i;
        const double angle = line["angle"].asDouble();
        // The cast drops any fraction, so the last comparison holds for whole degrees: 12 passes,
        // 12.5 does not.
        EXPECT_TRUE(angle >= -15 && angle <= 15 && angle == static_cast<int>(angle)) << angle;
        EXPECT_TRUE(line["crop"].isInt() && line["crop"].asInt() >= 0 && line["crop"].asInt() <= 5)
            << line["crop"];
        // Gamma is computed in single precision: its range is one of floats.
        const double gamma = line["gamma"].asDouble();
        // 1.6f widened to double lies slightly above 1.6, so a check against double bounds would
        // reject the upper end of the range.
        const float g = static_cast<float>(gamma);
        EXPECT_TRUE((g >= 0.66f && g <= 0.95f) || (g >= 1.35f && g <= 1.6f)) << gamma;
        EXPECT_TRUE(IsSignedPercent(line["brightness"].asDouble())) << line["brightness"];
        EXPECT_TRUE(IsSignedPercent(line["contrast"].asDouble())) << line["contrast"];
        EXPECT_EQ(angle, draw.dAngle) << i;
        EXPECT_EQ(line["crop"].asInt(), draw.nCrop) << i;
        // Exact equality, so the manifest has to carry enough digits for the double to be read
        // back unchanged.
        EXPECT_EQ(gamma, draw.dGamma) << i;
        EXPECT_EQ(line["brightness"].asDouble(), draw.dBrightness) << i;
        EXPECT_EQ(line["contrast"].asDouble(), draw.dContrast) << i;
    }
    EXPECT_NE(manifest, ReadBytes(other.dir.file("m.jsonl")));
}

// The copies are made on every core the program may use: held to one core (taskset), a run
// prints, writes and lists in its manifest byte for byte what a run on all of them does.
TEST(CliVariants, ARunOnOneCoreWritesWhatARunOnEveryCoreWrites)
{
    const std::vector<std::string> options = {"-n", "5", "--rotate", "--flip", "--seed", "31"};
    // taskset -c 0 binds the program to processor 0. The seed and options are the same in both
    // runs, so the number of cores is what differs.
    const VariantRun one(options, {"/usr/bin/taskset", "-c", "0"});
    const VariantRun every(options);
    ASSERT_EQ(one.run.status, 0) << one.run.err;
    ASSERT_EQ(every.run.status, 0) << every.run.err;
    // The two dates need to agree with each other, not with today, because the printed paths and
    // the manifests contain them.
    if (one.Dated() != every.Dated())
        GTEST_SKIP() << "the runs crossed midnight";
    // One seed line and 2 pictures * 5 copies.
    EXPECT_EQ(one.run.OutLines().size(), 11u);
    EXPECT_EQ(every.run.out, one.run.out);
    EXPECT_EQ(ReadBytes(every.dir.file("m.jsonl")), ReadBytes(one.dir.file("m.jsonl")));
    const Names names = NamesIn(one.dir.file("out/" + one.Dated()));
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(NamesIn(every.dir.file("out/" + every.Dated())), names);
    for (const std::string& name : names)
        EXPECT_TRUE(every.Bytes(name) == one.Bytes(name)) << name;
}

TEST(CliVariants, TheSeedDefaultsToTheTimeAndIsAlwaysPrinted)
{
    TempDir out;
    // The exact second of the run is unknown, so the seed is held between clock readings taken
    // before and after it.
    const std::time_t before = std::time(nullptr);
    const CliRun run =
        RunCli({"variants", "-n", "1", "-o", out.path().string(), Fixture("plain.jpg")});
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(run.status, 0) << run.err;
    const Lines lines = run.OutLines();
    ASSERT_EQ(lines.size(), 2u) << run.out;
    ASSERT_EQ(lines[0].rfind("seed: ", 0), 0u) << lines[0];
    const long long seed = std::stoll(lines[0].substr(6));
    EXPECT_GE(seed, static_cast<long long>(before));
    EXPECT_LE(seed, static_cast<long long>(after));
    EXPECT_NE(lines[1].find("/plain_Adjust_Auto1.jpg"), std::string::npos) << lines[1];
}

TEST(CliVariants, WithoutRotationTheAngleIsNull)
{
    TempDir dir;
    const CliRun run = RunCli({"variants", "-n", "3", "--seed", "5", "-o", dir.path().string(),
                               "--manifest", dir.file("m.jsonl"), Fixture("text.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Json::Value> lines = JsonLines(ReadBytes(dir.file("m.jsonl")));
    ASSERT_EQ(lines.size(), 3u);
    for (const Json::Value& line : lines) {
        // Null tells a copy made without rotation from one that drew a turn of 0 degrees.
        EXPECT_TRUE(line["angle"].isNull()) << line;
        EXPECT_EQ(line["rotate"], false);
        EXPECT_EQ(line["flip"], false);
    }
}

TEST(CliVariants, RefusedFilesAreReportedAndTheOthersStillGetTheirCopies)
{
    TempDir out;
    const CliRun run = RunCli({"variants", "-n", "1", "--seed", "1", "-o", out.path().string(),
                               Fixture("notimage.jpg"), Fixture("plain.jpg")});
    // The status reports the refusal although a copy was written. The refusal is also printed
    // ahead of the seed line.
    EXPECT_EQ(run.status, 1);
    const Lines lines = run.OutLines();
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0],
              "refused: " + Fixture("notimage.jpg") + ": not a JPEG or PNG picture, or damaged");
    EXPECT_EQ(lines[1], "seed: 1");
    EXPECT_EQ(lines[2].rfind("written: " + Fixture("plain.jpg"), 0), 0u) << lines[2];

    // Nothing to work on: no run, no dated folder, no manifest.
    TempDir empty;
    // The manifest path lies inside the output folder, so the one check for an empty folder covers
    // the manifest and the dated folder.
    const CliRun none = RunCli({"variants", "-o", empty.path().string(), "--manifest",
                                empty.file("m.jsonl"), Fixture("notimage.jpg")});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no picture to make variants of"), std::string::npos) << none.err;
    EXPECT_TRUE(NamesIn(empty.path()).empty());
}

TEST(CliVariants, DefaultFolderIsTheVariantPagesSaveFolder)
{
    CliTest::CliHome home;
    TempDir saved;
    std::filesystem::create_directories(home.documents + "/Ombrelic");
    // The run below gets no -o, so the program has to find the folder through this settings file.
    OmbrelicTest::WriteBytes(home.documents + "/Ombrelic/env_adjust.xml",
                             "<root><saveadjustpath>" + saved.path().string() +
                                 "</saveadjustpath></root>");
    const CliRun run = RunCli({"variants", "-n", "1", Fixture("plain.png")}, home.Setup());
    ASSERT_EQ(run.status, 0) << run.err;
    const Names dated = NamesIn(saved.path());
    ASSERT_EQ(dated.size(), 1u);
    EXPECT_EQ(NamesIn(saved.path() / *dated.begin()), Names{"plain_Adjust_Auto1.png"});
    // With a save folder set, nothing may land in the pictures folder of the same home.
    EXPECT_TRUE(NamesIn(home.pictures).empty());
}

TEST(CliVariants, TheManifestNeverReplacesASource)
{
    TempDir dir;
    const std::string source = dir.file("a.png");
    std::filesystem::copy_file(Fixture("text.png"), source);
    const std::string before = ReadBytes(source);
    // One path is both source and manifest, and its folder is also the output folder. The last
    // check therefore shows that no dated folder was made before the refusal.
    const CliRun run =
        RunCli({"variants", "-o", dir.path().string(), "--manifest", source, source});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("would replace a source file"), std::string::npos) << run.err;
    EXPECT_TRUE(ReadBytes(source) == before);
    EXPECT_EQ(NamesIn(dir.path()), Names{"a.png"});
}
