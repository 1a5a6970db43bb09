/*
 * Checks the progress bar in two ways: as text from a direct call, and as it appears on a
 * pseudo-terminal while the real program cleans two pictures. The terminal run is then repeated
 * with the quiet switch and the two results are compared.
 */
#include <string>

#include <gtest/gtest.h>

#include "CliRunner.h"
#include "TestFiles.h"
#include "cli/CliOutput.h"

using CliTest::CliRun;
using CliTest::RunCli;
using OmbrelicTest::Fixture;
using OmbrelicTest::TempDir;

TEST(CliProgress, BarText)
{
    // The bar has 30 cells and the filled part is rounded down: 1 of 4 gives 7.5, drawn as 7. A
    // count beyond the total is shown as the total, and a total of 0 gives a full bar.
    const struct {
        int nDone;
        int nTotal;
        std::string text;
    } cases[] = {
        {0, 4, "clean [------------------------------] 0/4"},
        {1, 4, "clean [#######-----------------------] 1/4"},
        {4, 4, "clean [##############################] 4/4"},
        {9, 4, "clean [##############################] 4/4"},
        {0, 0, "clean [##############################] 0/0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ombrelic::Cli::ProgressBarText("clean", c.nDone, c.nTotal), c.text);
}

TEST(CliProgress, ABarOnATerminalUnlessQuiet)
{
    TempDir out;
    CliTest::CliSetup terminal;
    terminal.bStderrTerminal = true;
    const std::vector<std::string> args = {"clean", "-o", out.path().string(), Fixture("exif.jpg"),
                                           Fixture("text.png")};
    const CliRun shown = RunCli(args, terminal);
    EXPECT_EQ(shown.status, 0) << shown.err;
    // One picture of two fills 15 of the 30 cells.
    EXPECT_NE(shown.err.find("clean [###############---------------] 1/2"), std::string::npos)
        << shown.err;
    EXPECT_NE(shown.err.find("clean [##############################] 2/2"), std::string::npos)
        << shown.err;
    // The bar never lands in the results.
    EXPECT_EQ(shown.out.find('['), std::string::npos) << shown.out;

    std::vector<std::string> quiet = args;
    quiet.insert(quiet.begin(), "--quiet");
    const CliRun silent = RunCli(quiet, terminal);
    EXPECT_EQ(silent.status, 0);
    EXPECT_EQ(silent.err, "");
    // Quiet takes away the bar but must leave the results as they were.
    EXPECT_EQ(silent.out, shown.out);
}
