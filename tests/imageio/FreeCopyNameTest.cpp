/*
 * Covers the search for a copy's file name from the bottom up: cutting a title to the length
 * limit, building a numbered path, trying numbers in turn, and asking the file system about one
 * path. The search takes its probe as a function, so its tests decide by call count which number
 * is free and touch no disk. Only the last test works on real files. Lengths are counted in bytes
 * throughout, and a refusal shows as an empty name.
 */
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "imageio/FreeCopyName.h"
#include "imageio/MakeClearFileName.h"

using Ombrelic::ChosenName;
using Ombrelic::CopyNameParts;
using Ombrelic::FitFileName;
using Ombrelic::FreeCopyName;
using Ombrelic::NameProbe;
using OmbrelicTest::TempDir;

namespace
{

// Needed for characters of several bytes, since std::string's fill constructor repeats a single
// char only.
std::string Repeat(const std::string& text, std::size_t times)
{
    std::string all;
    for (std::size_t i = 0; i < times; ++i)
        all += text;
    return all;
}

} // namespace

TEST(FitFileName, CutsTheTitleAtACharacterBoundaryAndKeepsTheTail)
{
    struct Case {
        const char* what;
        std::string title;
        std::string tail;
        std::size_t nameMax;
        std::string expected;
    };
    // "_Clear.jpg" takes 10 of the 255 bytes and leaves 245 for the title. A Korean character has
    // 3 bytes, so 81 of them (243 bytes) fit; after "xyz" 242 bytes are left, which hold 80 and a
    // cut two bytes into the next. The byte B0 can only continue a UTF-8 character, so a run of it
    // has no boundary to back up to and is cut at 245. An empty title still yields its tail, but a
    // title of which no character fits yields nothing.
    const Case cases[] = {
        {"fits as it is", "trip", "_Clear.jpg", 255, "trip_Clear.jpg"},
        {"exactly the limit", std::string(245, 'a'), "_Clear.jpg", 255,
         std::string(245, 'a') + "_Clear.jpg"},
        {"one byte over", std::string(246, 'a'), "_Clear.jpg", 255,
         std::string(245, 'a') + "_Clear.jpg"},
        {"Korean cut between characters", Repeat("한", 90), "_Clear.jpg", 255,
         Repeat("한", 81) + "_Clear.jpg"},
        {"a cut inside a character backs up", "x" + Repeat("한", 90), "_Clear.jpg", 255,
         "x" + Repeat("한", 81) + "_Clear.jpg"},
        {"a cut after two bytes of a character", "xyz" + Repeat("한", 90), "_Clear.jpg", 255,
         "xyz" + Repeat("한", 80) + "_Clear.jpg"},
        {"four-byte characters", Repeat("😀", 70), "_Adjust_.png", 255,
         Repeat("😀", 60) + "_Adjust_.png"},
        {"bytes of an old code page are cut at the limit", std::string(300, '\xB0'), "_Clear.jpg",
         255, std::string(245, '\xB0') + "_Clear.jpg"},
        {"a small limit", "한글", "_Clear.jpg", 13, "한_Clear.jpg"},
        {"no character of the title fits", "한글", "_Clear.jpg", 12, ""},
        {"the tail alone is too long", "a", std::string(256, 'e'), 255, ""},
        {"an empty title keeps the tail", "", ".jpg", 255, ".jpg"},
    };
    for (const Case& c : cases) {
        const std::string name = FitFileName(c.title, c.tail, c.nameMax);
        EXPECT_EQ(name, c.expected) << c.what;
        // Also holds for refused names, whose size is 0.
        EXPECT_LE(name.size(), c.nameMax) << c.what;
    }
}

TEST(CopyNamePath, NumberedNamesAreCutFurtherToFit)
{
    // The limit applies to the file name without "/out/". Number 1 adds nothing, so the tail is 10
    // bytes and 245 of the title stay; "(2)" makes it 13 and leaves 242, and "(9999)" makes it 16
    // and leaves 239.
    const CopyNameParts parts{"/out/", std::string(250, 't'), "_Clear", ".jpg"};
    EXPECT_EQ(Ombrelic::CopyNamePath(parts, 1, 255),
              "/out/" + std::string(245, 't') + "_Clear.jpg");
    EXPECT_EQ(Ombrelic::CopyNamePath(parts, 2, 255),
              "/out/" + std::string(242, 't') + "_Clear(2).jpg");
    EXPECT_EQ(Ombrelic::CopyNamePath(parts, 9999, 255),
              "/out/" + std::string(239, 't') + "_Clear(9999).jpg");
    EXPECT_EQ(Ombrelic::CopyNamePath({"/out/", "trip", "_Clear", ".jpg"}, 3, 255),
              "/out/trip_Clear(3).jpg");
    // The source name is already 255 bytes long, so the title gives up 6 bytes to make room for
    // "_Clear".
    EXPECT_EQ(Ombrelic::MakeClearFileName("/out", "/p/" + std::string(251, 'b') + ".jpg", 255),
              "/out/" + std::string(245, 'b') + "_Clear.jpg");
}

// Every search ends: with the first name its probe finds free, or with a refusal and its reason.
TEST(FreeCopyName, EverySearchEndsWithANameOrAReason)
{
    const CopyNameParts parts{"/out/", "trip", "_Clear", ".jpg"};
    struct Case {
        const char* what;
        int nFreeAt;       // the probe finds this number free (1: the plain name); 0: none
        int nFailAt;       // the probe fails with ENAMETOOLONG at this number; 0: never
        bool bReplaceable; // the free one is a file to replace
        std::string expectedPath;
        std::string reasonPart;
        int expectedProbes;
    };
    // In the failure row number 5 would be free, but the error at number 2 must end the search
    // after two probes instead of being passed over like a taken name.
    const Case cases[] = {
        {"plain name free", 1, 0, false, "/out/trip_Clear.jpg", "", 1},
        {"third free", 3, 0, false, "/out/trip_Clear(3).jpg", "", 3},
        {"an earlier run's copy", 2, 0, true, "/out/trip_Clear(2).jpg", "", 2},
        {"a failed probe ends it", 5, 2, false, "", std::strerror(ENAMETOOLONG), 2},
        {"all taken", 0, 0, false, "", "after 9999 tries", Ombrelic::kMaxCopyNumber},
    };
    for (const Case& c : cases) {
        int nProbes = 0;
        const ChosenName chosen = FreeCopyName(parts, 255, [&](const std::string& name) {
            // Counted up before use, so the count equals the number being probed, starting at 1
            // for the plain name.
            ++nProbes;
            NameProbe probe{NameProbe::Use::Taken, 0};
            if (nProbes == c.nFailAt)
                probe = {NameProbe::Use::Failed, ENAMETOOLONG};
            else if (nProbes == c.nFreeAt)
                probe.use = c.bReplaceable ? NameProbe::Use::Replace : NameProbe::Use::Free;
            // Ties the n-th call to number n, so the search can neither skip a number nor ask
            // twice.
            EXPECT_EQ(name, Ombrelic::CopyNamePath(parts, nProbes, 255)) << c.what;
            return probe;
        });
        EXPECT_EQ(chosen.path, c.expectedPath) << c.what;
        EXPECT_EQ(static_cast<bool>(chosen), !c.expectedPath.empty()) << c.what;
        EXPECT_EQ(chosen.bReplace, c.bReplaceable) << c.what;
        // An empty reasonPart is found in any string, so for rows that succeed it is the next
        // check that demands an empty reason.
        EXPECT_NE(chosen.reason.find(c.reasonPart), std::string::npos) << c.what << chosen.reason;
        EXPECT_EQ(chosen.reason.empty(), c.reasonPart.empty()) << c.what;
        EXPECT_EQ(nProbes, c.expectedProbes) << c.what;
    }
    // No title fits: refused before any probe.
    const ChosenName tooLong = FreeCopyName({"/out/", "t", "_Clear", std::string(250, 'e')}, 255,
                                            [](const std::string&) -> NameProbe {
                                                // "_Clear" and the 250-byte extension make 256
                                                // bytes, one over the limit even with the title cut
                                                // away, so no number could help.
                                                ADD_FAILURE() << "probed";
                                                return {};
                                            });
    EXPECT_FALSE(tooLong);
    EXPECT_NE(tooLong.reason.find("does not fit"), std::string::npos) << tooLong.reason;
}

// What the system says of a name: not there, something there, or an error that is neither.
TEST(ProbeAnyEntry, TellsFreeTakenAndFailedApart)
{
    TempDir dir;
    OmbrelicTest::WriteBytes(dir.file("file"), "x");
    // The link's target does not exist, yet the name is in use: a check that follows links would
    // call it free.
    std::filesystem::create_symlink("nowhere", dir.file("dangling"));
    struct Case {
        std::string path;
        NameProbe::Use use;
        int error;
    };
    // A name of 300 bytes and a path below a regular file can't be created, so they have to come
    // back as failures with their error code and not as free names.
    const Case cases[] = {
        {dir.file("missing"), NameProbe::Use::Free, 0},
        {dir.file("file"), NameProbe::Use::Taken, 0},
        {dir.file("dangling"), NameProbe::Use::Taken, 0},
        {dir.path().string(), NameProbe::Use::Taken, 0},
        {dir.file(std::string(300, 'n')), NameProbe::Use::Failed, ENAMETOOLONG},
        {dir.file("file/below"), NameProbe::Use::Failed, ENOTDIR},
    };
    for (const Case& c : cases) {
        const NameProbe probe = Ombrelic::ProbeAnyEntry(c.path);
        EXPECT_EQ(probe.use, c.use) << c.path;
        EXPECT_EQ(probe.error, c.error) << c.path;
    }
    EXPECT_GT(Ombrelic::FolderNameMax(dir.path().string()), 0u);
    // With no folder to ask, the limit falls back to 255.
    EXPECT_EQ(Ombrelic::FolderNameMax(dir.file("missing")), 255u);
}
