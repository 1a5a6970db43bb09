/*
 * Runs the built program through RunCli and checks how its command line answers: help and version
 * text, refused arguments, the quiet switch, and a copy that lacks its helper. Three exit statuses
 * are told apart: 0 for success, 2 for arguments that are refused, 1 for a run that cannot be
 * carried out. Tests that must leave no trace pass an empty temporary folder as the output and
 * look into it afterwards.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliRunner.h"
#include "TestFiles.h"

using CliTest::CliRun;
using CliTest::RunCli;
using OmbrelicTest::Fixture;
using OmbrelicTest::NamesIn;
using OmbrelicTest::TempDir;

TEST(CliCommandLine, EveryCommandHasHelp)
{
    const struct {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{"--help"}, "clean"},
        {{"clean", "--help"}, "--verify"},
        {{"tags", "--help"}, "--json"},
        {{"variants", "--help"}, "--manifest"},
        {{"search", "--help"}, "--page"},
        {{"download", "--help"}, "--full"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.status, 0) << c.args[0];
        EXPECT_NE(run.out.find("Usage"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.mentions), std::string::npos) << run.out;
    }
    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    // With start position 0, rfind can match at the beginning of the text alone, so this checks
    // the prefix and leaves the version number open.
    EXPECT_EQ(version.out.rfind("ombrelic-cli ", 0), 0u) << version.out;
}

TEST(CliCommandLine, BadInputGetsAMessageAndStatusTwoWithoutWritingAnything)
{
    TempDir out;
    const std::string o = out.path().string();
    const std::string jpg = Fixture("exif.jpg");
    // Several numbers sit at an edge: 4294967296 is 2^32, one more than an unsigned 32-bit seed
    // can hold, and both -n and --page are refused at 0 and at 6. The empty first entry runs the
    // program with no arguments.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"shred", jpg},
        {"clean"},
        {"clean", "-o", out.file("gone"), jpg},
        {"clean", "-o", jpg, jpg},
        {"clean", "--bogus", "-o", o, jpg},
        {"tags"},
        {"tags", jpg, jpg},
        {"variants", "-n", "0", "-o", o, jpg},
        {"variants", "-n", "6", "-o", o, jpg},
        {"variants", "-n", "two", "-o", o, jpg},
        {"variants", "--seed", "abc", "-o", o, jpg},
        {"variants", "--seed", "-1", "-o", o, jpg},
        {"variants", "--seed", "4294967296", "-o", o, jpg},
        {"variants", "-o", o, "--manifest", out.file("gone/m.jsonl"), jpg},
        {"variants", "-o", o, "--manifest", o, jpg},
        {"search"},
        {"search", "sky", "--page", "0"},
        {"search", "sky", "--page", "6"},
        {"download", "sky", "--id", "x", "--web"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const std::string& arg : args)
            shown += arg + " ";
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 2) << shown << "\n" << run.err;
        EXPECT_FALSE(run.err.empty()) << shown;
        // The folder is shared by the whole table, so a file left by one case also fails the cases
        // after it.
        EXPECT_TRUE(NamesIn(out.path()).empty()) << shown;
    }
}

TEST(CliCommandLine, QuietMayComeBeforeOrAfterTheCommand)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--quiet", "tags", Fixture("exif.jpg")},
          std::vector<std::string>{"tags", "-q", Fixture("exif.jpg")}}) {
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(run.out.empty());
    }
}

TEST(CliCommandLine, WithoutItsDecoderHelperNothingIsRead)
{
    TempDir alone, out;
    CliTest::CliSetup setup;
    setup.program = alone.file("ombrelic-cli");
    // Copying the executable alone into a fresh folder leaves the helper behind, while the picture
    // and the output folder stay valid.
    std::filesystem::copy_file(OMBRELIC_CLI, setup.program);
    const CliRun run = RunCli({"clean", "-o", out.path().string(), Fixture("exif.jpg")}, setup);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Looked for beside the program, then where an installed program keeps it.
    const std::string installed =
        (alone.path().parent_path() / "libexec/ombrelic/ombrelic-decoder").string();
    // With the program in /tmp/x, the message names /tmp/libexec/ombrelic/ombrelic-decoder: the
    // second place searched, not the one beside the program.
    EXPECT_EQ(run.err, "ombrelic-cli: the decoder helper " + installed +
                           " is missing; it is installed with the program\n");
    EXPECT_TRUE(NamesIn(out.path()).empty());
}
