#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "CliRunner.h"
#include "TestFiles.h"

using CliTest::CliRun;
using CliTest::RunCli;
using OmbrelicTest::Fixture;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using Lines = std::vector<std::string>;
using Names = std::set<std::string>;
namespace fs = std::filesystem;

namespace
{

Json::Value ParseLine(const std::string& line)
{
    Json::CharReaderBuilder builder;
    builder["failIfExtra"] = true;
    Json::Value value;
    std::string errors;
    std::istringstream in(line);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << line;
    return value;
}

// A tree of sources as users keep them: pictures at the top and in subfolders, a hidden file and
// folder, links to a picture and to a folder outside, a text file.
struct SourceTree {
    SourceTree()
    {
        Put("x.jpg", "exif.jpg");
        Put("a/x.jpg", "gps.jpg");
        Put("a/b/x.png", "text.png");
        Put("a/plain.jpg", "plain.jpg"); // no metadata: no copy, no error
        Put("a/.hidden.jpg", "exif.jpg");
        Put(".cache/thumb.jpg", "exif.jpg");
        Put("outside/far.jpg", "exif.jpg", false);
        OmbrelicTest::WriteBytes(dir.file("src/a/notes.txt"), "notes");
        fs::create_symlink(Fixture("exif.jpg"), dir.file("src/a/link.jpg"));
        fs::create_symlink(dir.file("outside"), dir.file("src/a/linked"));
        fs::create_directories(dir.file("out"));
    }

    void Put(const std::string& name, const std::string& fixture, bool bInSource = true)
    {
        const std::string path = dir.file((bInSource ? "src/" : "") + name);
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(Fixture(fixture), path);
    }
    std::string Src(const std::string& name = {}) const
    {
        return name.empty() ? dir.file("src") : dir.file("src/" + name);
    }
    std::string Out(const std::string& name = {}) const
    {
        return name.empty() ? dir.file("out") : dir.file("out/" + name);
    }

    TempDir dir;
};

} // namespace

// The lossless copies (made ahead on threads), verified ones and re-encoded ones all keep the
// subfolders.
TEST(CliRecursive, CleanKeepsTheSubfoldersAndPassesOverHiddenEntriesAndLinks)
{
    struct Case {
        std::vector<std::string> options;
        std::string kind;
    };
    const std::vector<Case> cases = {{{}, "cleaned (lossless)"},
                                     {{"--verify"}, "cleaned and verified (lossless)"},
                                     {{"--reencode"}, "cleaned (reencoded)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const SourceTree tree;
        std::vector<std::string> args = {"clean", "-r", "-o", tree.Out()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(tree.Src());
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.OutLines(),
                  (Lines{c.kind + ": " + tree.Src("a/b/x.png") + " -> " +
                             tree.Out("a/b/x_Clear.png") + " (removed: comment, text)",
                         "no metadata: " + tree.Src("a/plain.jpg"),
                         c.kind + ": " + tree.Src("a/x.jpg") + " -> " + tree.Out("a/x_Clear.jpg") +
                             " (removed: EXIF, GPS)",
                         c.kind + ": " + tree.Src("x.jpg") + " -> " + tree.Out("x_Clear.jpg") +
                             " (removed: EXIF)"}));
        EXPECT_EQ(NamesIn(tree.Out()), (Names{"a", "x_Clear.jpg"}));
        EXPECT_EQ(NamesIn(tree.Out("a")), (Names{"b", "x_Clear.jpg"}));
        EXPECT_EQ(NamesIn(tree.Out("a/b")), (Names{"x_Clear.png"}));
    }
}

// Copies of same-named files from two named folders meet in one subfolder: neither replaces the
// other, and the JSON lines name where each copy is.
TEST(CliRecursive, SameNamesFromTwoFoldersMeetingInASubfolderKeepEveryCopy)
{
    TempDir dir;
    for (const std::string top : {"one", "two"}) {
        fs::create_directories(dir.file(top + "/a"));
        fs::copy_file(Fixture(top == "one" ? "exif.jpg" : "gps.jpg"), dir.file(top + "/a/x.jpg"));
    }
    fs::create_directories(dir.file("out"));
    const CliRun run =
        RunCli({"clean", "-r", "--json", "-o", dir.file("out"), dir.file("one"), dir.file("two")});
    EXPECT_EQ(run.status, 0) << run.err;
    const Lines lines = run.OutLines();
    ASSERT_EQ(lines.size(), 2u) << run.out;
    std::set<std::string> outputs;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Json::Value line = ParseLine(lines[i]);
        const std::string output = line["output"].asString();
        EXPECT_EQ(line["source"].asString(), dir.file(i == 0 ? "one/a/x.jpg" : "two/a/x.jpg"));
        EXPECT_EQ(fs::path(output).parent_path(), fs::path(dir.file("out/a")));
        EXPECT_TRUE(fs::is_regular_file(output)) << output;
        outputs.insert(output);
    }
    EXPECT_EQ(outputs.size(), 2u);
    EXPECT_EQ(NamesIn(dir.file("out/a")).size(), 2u);
    EXPECT_EQ(outputs.count(dir.file("out/a/x_Clear.jpg")), 1u);
}

// A tree of more folders than the program may hold open at once: each folder is held only while
// its copies are made.
TEST(CliRecursive, MoreFoldersThanOpenFilesAllowedAllGetTheirCopies)
{
    TempDir dir;
    const int nFolders = 200;
    for (int i = 0; i < nFolders; ++i) {
        const std::string folder = dir.file("src/" + std::to_string(1000 + i));
        fs::create_directories(folder);
        fs::copy_file(Fixture("exif.jpg"), folder + "/x.jpg");
    }
    fs::create_directories(dir.file("out"));
    CliTest::CliSetup setup;
    setup.wrapper = {"/bin/sh", "-c", "ulimit -n 128 && exec \"$@\"", "sh"};
    for (const std::string option : {"--json", "--verify"}) {
        SCOPED_TRACE(option);
        const CliRun run =
            RunCli({"clean", "-r", option, "-o", dir.file("out"), dir.file("src")}, setup);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.OutLines().size(), static_cast<std::size_t>(nFolders));
        for (int i = 0; i < nFolders; ++i)
            EXPECT_EQ(NamesIn(dir.file("out/" + std::to_string(1000 + i))), Names{"x_Clear.jpg"})
                << i;
    }
}

// A subfolder that cannot be made (a file holds its name) refuses its files with the reason; the
// others are still cleaned.
TEST(CliRecursive, ASubfolderThatCannotBeMadeRefusesItsFilesOnly)
{
    const SourceTree tree;
    OmbrelicTest::WriteBytes(tree.Out("a"), "in the way");
    const CliRun run = RunCli({"clean", "-r", "-o", tree.Out(), tree.Src()});
    EXPECT_EQ(run.status, 1);
    const Lines lines = run.OutLines();
    ASSERT_EQ(lines.size(), 4u) << run.out;
    for (const std::string name : {"a/b/x.png", "a/plain.jpg", "a/x.jpg"}) {
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.starts_with("refused: " + tree.Src(name) + ": the folder " + tree.Out("a"));
        });
        EXPECT_NE(at, lines.end()) << name << "\n" << run.out;
    }
    EXPECT_EQ(lines.back(), "cleaned (lossless): " + tree.Src("x.jpg") + " -> " +
                                tree.Out("x_Clear.jpg") + " (removed: EXIF)");
    EXPECT_EQ(ReadBytes(tree.Out("a")), "in the way");
}

TEST(CliRecursive, VariantsKeepTheSubfoldersUnderTheDatedFolderAndTheManifestSaysWhere)
{
    const SourceTree tree;
    const CliRun run = RunCli({"variants", "-r", "-n", "1", "--seed", "7", "-o", tree.Out(),
                               "--manifest", tree.dir.file("m.jsonl"), tree.Src()});
    EXPECT_EQ(run.status, 0) << run.err;
    const Names dated = NamesIn(tree.Out());
    ASSERT_EQ(dated.size(), 1u);
    const std::string folder = tree.Out(*dated.begin());
    EXPECT_EQ(NamesIn(folder), (Names{"a", "x_Adjust_Auto1.jpg"}));
    EXPECT_EQ(NamesIn(folder + "/a"), (Names{"b", "plain_Adjust_Auto1.jpg", "x_Adjust_Auto1.jpg"}));
    EXPECT_EQ(NamesIn(folder + "/a/b"), (Names{"x_Adjust_Auto1.png"}));

    std::istringstream manifest(ReadBytes(tree.dir.file("m.jsonl")));
    std::set<std::string> outputs;
    for (std::string line; std::getline(manifest, line);) {
        const std::string output = ParseLine(line)["output"].asString();
        EXPECT_TRUE(fs::is_regular_file(output)) << output;
        outputs.insert(output);
    }
    EXPECT_EQ(outputs, (std::set<std::string>{
                           folder + "/a/b/x_Adjust_Auto1.png", folder + "/a/plain_Adjust_Auto1.jpg",
                           folder + "/a/x_Adjust_Auto1.jpg", folder + "/x_Adjust_Auto1.jpg"}));
}

// Without -r a folder is refused as any path that is no picture; past the bound nothing is cut
// silently: the run is refused before a file is read.
TEST(CliRecursive, AFolderWithoutTheFlagAndTooManyPicturesAreRefused)
{
    TempDir dir;
    fs::create_directories(dir.file("out"));
    fs::create_directories(dir.file("many/sub"));
    fs::copy_file(Fixture("exif.jpg"), dir.file("many/first.jpg"));
    for (int i = 0; i < 10000; ++i)
        OmbrelicTest::WriteBytes(dir.file("many/sub/" + std::to_string(i) + ".jpg"), "x");

    struct Case {
        std::vector<std::string> args;
        int status;
        Lines out;
        std::string err;
    };
    const std::string out = dir.file("out");
    const std::string many = dir.file("many");
    const std::vector<Case> cases = {
        {{"clean", "-o", out, many}, 1, {"refused: " + many + ": is a folder, not a file"}, ""},
        {{"variants", "-o", out, many},
         1,
         {"refused: " + many + ": is a folder, not a file"},
         "ombrelic-cli: no picture to make variants of\n"},
        {{"clean", "-r", "-o", out, many},
         2,
         {},
         "ombrelic-cli: the folders hold more than 10000 pictures; name fewer folders or smaller "
         "ones\n"},
        {{"variants", "-r", "-o", out, many},
         2,
         {},
         "ombrelic-cli: the folders hold more than 10000 pictures; name fewer folders or smaller "
         "ones\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.OutLines(), c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(NamesIn(out), Names{});
    }
}
