/*
 * Checks which names a run of copies gets when its sources, the save folder and other writers
 * compete for the same ones. Each table row gets a fresh folder tree, and the ledger is built from
 * the source list and the save folder before any copy exists. The loop then chooses a name, writes
 * that file and records it, source by source. A file that was in the save folder at the start may
 * be replaced unless it is a listed source; one that turns up later has to be left alone.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ProcessState.h"
#include "TestFiles.h"
#include "imageio/CopyNameLedger.h"
#include "imageio/MakeClearFileName.h"

using Ombrelic::ClearCopyNameParts;
using Ombrelic::CopyNameLedger;
using OmbrelicTest::TempDir;
using OmbrelicTest::WorkingFolder;
using OmbrelicTest::WriteBytes;

// The names one run of cleaned copies takes, source by source: each copy is written (and
// recorded) before the next name is chosen, as the runs do.
TEST(CopyNameLedger, NamesOfARunNeverReplaceASourceOrAnEarlierCopyOfTheRun)
{
    struct Case {
        const char* what;
        std::vector<std::string> sources;       // relative to the test folder, or bare from "cards"
        std::vector<std::string> existing;      // files in the save folder before the run
        std::vector<std::string> expected;      // the copy names, in the save folder
        std::vector<std::string> arriving = {}; // files another run writes after the start
    };
    // In the last row x_Clear.jpg is there before the start, so the first copy replaces it. The
    // second copy finds that name used by the run and x_Clear(2).jpg written after the start, so
    // it gets x_Clear(3).jpg.
    const Case cases[] = {
        {"absolute paths",
         {"/cards/a/x.jpg", "/cards/b/y.png"},
         {},
         {"x_Clear.jpg", "y_Clear.png"}},
        {"two sources of one name",
         {"/cards/a/x.jpg", "/cards/b/x.jpg", "/cards/c/x.jpg"},
         {},
         {"x_Clear.jpg", "x_Clear(2).jpg", "x_Clear(3).jpg"}},
        {"bare and relative names",
         {"x.jpg", "./b/x.jpg", "../cards/a/y.jpg"},
         {},
         {"x_Clear.jpg", "x_Clear(2).jpg", "y_Clear.jpg"}},
        {"a listed source in the save folder",
         {"/cards/a/x.jpg", "/out/x_Clear.jpg"},
         {"x_Clear.jpg"},
         {"x_Clear(2).jpg", "x_Clear_Clear.jpg"}},
        {"a copy of an earlier run is replaced",
         {"/cards/a/x.jpg", "/cards/b/x.jpg"},
         {"x_Clear.jpg", "x_Clear(2).jpg"},
         {"x_Clear.jpg", "x_Clear(2).jpg"}},
        {"the same file twice",
         {"/cards/a/x.jpg", "/cards/a/../a/x.jpg"},
         {},
         {"x_Clear.jpg", "x_Clear(2).jpg"}},
        {"another run's copy written after the start is kept",
         {"/cards/a/x.jpg", "/cards/b/x.jpg"},
         {},
         {"x_Clear(2).jpg", "x_Clear(3).jpg"},
         {"x_Clear.jpg"}},
        {"an earlier run's copy is replaced, a later one kept",
         {"/cards/a/x.jpg", "/cards/b/x.jpg"},
         {"x_Clear.jpg"},
         {"x_Clear.jpg", "x_Clear(3).jpg"},
         {"x_Clear(2).jpg"}},
    };
    for (const Case& c : cases) {
        TempDir root;
        for (const char* folder : {"cards/a", "cards/b", "cards/c", "out"})
            std::filesystem::create_directories(root.file(folder));
        // Each source holds its own relative path as its bytes, which lets the check at the end
        // tell an untouched source from one overwritten by a copy.
        for (const char* source : {"cards/a/x.jpg", "cards/a/y.jpg", "cards/b/x.jpg",
                                   "cards/b/y.png", "cards/c/x.jpg", "cards/x.jpg"})
            WriteBytes(root.file(source), source);
        for (const std::string& name : c.existing)
            WriteBytes(root.file("out/" + name), "earlier");
        // From here a bare "x.jpg" means cards/x.jpg and "./b/x.jpg" means cards/b/x.jpg, so this
        // has to come before the ledger sees the sources.
        const WorkingFolder inCards(root.file("cards"));
        std::vector<std::string> sources;
        for (const std::string& source : c.sources)
            sources.push_back(source.front() == '/' ? root.path().string() + source : source);

        const std::string out = root.file("out");
        CopyNameLedger names(sources, out);
        // Written only after the ledger exists; any earlier and these would count as files of a
        // previous run, which may be replaced.
        for (const std::string& name : c.arriving)
            WriteBytes(root.file("out/" + name), "another run's");
        std::vector<std::string> chosen;
        for (const std::string& source : sources) {
            const std::string name = names.Choose(ClearCopyNameParts(out, source)).path;
            WriteBytes(name, "copy of " + source);
            names.Written(name);
            chosen.push_back(name.substr(out.size() + 1));
        }
        EXPECT_EQ(chosen, c.expected) << c.what;
        // Every source is as it was.
        for (const std::string& source : sources) {
            // A source in the save folder holds "earlier" and the others start with "cards/",
            // while a copy would start with "copy of ".
            const std::string bytes = OmbrelicTest::ReadBytes(source);
            EXPECT_TRUE(bytes == "earlier" || bytes.rfind("cards/", 0) == 0) << c.what << source;
        }
        for (const std::string& name : c.arriving)
            EXPECT_EQ(OmbrelicTest::ReadBytes(root.file("out/" + name)), "another run's") << c.what;
    }
}
