#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "CliRunner.h"
#include "TestFiles.h"
#include "platform/TemporaryOutputFile.h"

using CliTest::CliRun;
using CliTest::CliSetup;
using CliTest::RunCli;
using OmbrelicTest::Fixture;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using Names = std::set<std::string>;

namespace
{

bool IsTemporary(const std::string& name)
{
    return name.starts_with(".ombrelic-") && name.ends_with(".tmp");
}

std::size_t TemporaryCount(const std::filesystem::path& folder)
{
    std::size_t n = 0;
    for (const std::string& name : NamesIn(folder))
        n += IsTemporary(name) ? 1u : 0u;
    return n;
}

// Waits (bounded: a slow machine gets a minute) until `ready` holds; false when it never did.
template <typename Ready> bool WaitFor(const Ready& ready)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// `count` copies of a marked picture under long names, so that their result lines fill the
// output pipe long before the run is over.
std::vector<std::string> ManySources(const TempDir& dir, int count, const std::string& fixture)
{
    std::vector<std::string> sources;
    const std::string padding(120, 'p');
    const std::string extension = std::filesystem::path(fixture).extension().string();
    for (int i = 0; i < count; ++i) {
        sources.push_back(dir.file(padding + std::to_string(i) + extension));
        std::filesystem::copy_file(Fixture(fixture), sources.back());
    }
    return sources;
}

// The paths after " -> " of the result lines, without the kinds the copies left out.
Names WrittenNames(const CliRun& run)
{
    Names names;
    for (const std::string& line : run.OutLines()) {
        const auto arrow = line.find(" -> ");
        if (arrow == std::string::npos)
            continue;
        const auto removed = line.rfind(" (removed: ");
        const std::string output = line.substr(
            arrow + 4, removed == std::string::npos ? std::string::npos : removed - arrow - 4);
        names.insert(std::filesystem::path(output).filename().string());
    }
    return names;
}

const struct {
    int signal;
    const char* name;
} kSignals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

} // namespace

// A signal while copies are being written: the run stops, its temporary files go, every copy it
// reported is whole in place and nothing else is, and it says so and exits with 128 + the signal.
// Both ways of cleaning make their copies ahead on several threads: lossless copies, and the
// metadata page's (--reencode).
TEST(CliInterrupt, CleanStopsRemovesItsTemporaryFilesAndSaysSo)
{
    for (const bool bReencode : {false, true})
        for (const auto& s : kSignals) {
            SCOPED_TRACE(std::string(s.name) + (bReencode ? " --reencode" : ""));
            TempDir sources, out;
            const std::vector<std::string> files = ManySources(sources, 200, "exif.jpg");
            std::vector<std::string> args = {"clean", "-o", out.path().string()};
            if (bReencode)
                args.push_back("--reencode");
            args.insert(args.end(), files.begin(), files.end());
            CliSetup setup;
            bool bSeenTemporary = false;
            setup.beforeReading = [&](pid_t pid, int) {
                // The program waits on its full output pipe with copies written ahead.
                bSeenTemporary = WaitFor([&] { return TemporaryCount(out.path()) > 0; });
                kill(pid, s.signal);
            };
            const CliRun run = RunCli(args, setup);
            ASSERT_TRUE(bSeenTemporary);
            EXPECT_EQ(run.status, 128 + s.signal) << run.err;
            const std::size_t nReported = run.OutLines().size();
            EXPECT_LT(nReported, files.size());
            EXPECT_NE(run.err.find(std::string("interrupted by ") + s.name + " after " +
                                   std::to_string(nReported) + " of 200 files"),
                      std::string::npos)
                << run.err;
            EXPECT_EQ(NamesIn(out.path()), WrittenNames(run));
            // Every copy is whole: the same bytes as a copy of the source made alone.
            TempDir alone;
            std::vector<std::string> one = {"clean", "-o", alone.path().string(), files[0]};
            if (bReencode)
                one.push_back("--reencode");
            ASSERT_EQ(RunCli(one).status, 0);
            const std::string expected = ReadBytes(alone.file(*NamesIn(alone.path()).begin()));
            for (const std::string& name : NamesIn(out.path()))
                EXPECT_TRUE(ReadBytes(out.file(name)) == expected) << name;
        }
}

// The same for variants, with --manifest: the manifest lists exactly the copies written.
TEST(CliInterrupt, VariantsStopsAndWritesTheManifestOfWhatWasWritten)
{
    for (const auto& s : kSignals) {
        SCOPED_TRACE(s.name);
        TempDir sources, out, lists;
        const std::vector<std::string> files = ManySources(sources, 40, "text.png");
        const std::string manifest = lists.file("m.jsonl");
        std::vector<std::string> args = {
            "variants",          "-n",         "5",     "--seed", "7", "-o",
            out.path().string(), "--manifest", manifest};
        args.insert(args.end(), files.begin(), files.end());
        CliSetup setup;
        bool bSeenCopies = false;
        setup.beforeReading = [&](pid_t pid, int) {
            bSeenCopies = WaitFor([&] { return NamesIn(out.path()).size() == 1; });
            // Some copies in the dated folder, then the program waits on its full output pipe.
            bSeenCopies = bSeenCopies && WaitFor([&] {
                              return NamesIn(out.path() / *NamesIn(out.path()).begin()).size() > 3;
                          });
            kill(pid, s.signal);
        };
        const CliRun run = RunCli(args, setup);
        ASSERT_TRUE(bSeenCopies);
        EXPECT_EQ(run.status, 128 + s.signal) << run.err;
        EXPECT_NE(run.err.find(std::string("interrupted by ") + s.name), std::string::npos)
            << run.err;
        const Names written = WrittenNames(run);
        EXPECT_LT(written.size(), 5 * files.size());
        const std::filesystem::path dated = out.path() / *NamesIn(out.path()).begin();
        EXPECT_EQ(NamesIn(dated), written);
        EXPECT_EQ(NamesIn(lists.path()), Names{"m.jsonl"});

        Names listed;
        std::ifstream in(manifest);
        std::string line;
        while (std::getline(in, line)) {
            Json::Value value;
            std::istringstream text(line);
            ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &value, nullptr))
                << line;
            listed.insert(std::filesystem::path(value["output"].asString()).filename().string());
        }
        EXPECT_EQ(listed, written);
    }
}

// A run killed outright (-9) leaves its temporary files; the next run into the folder removes
// them, and only them: a live writer's file, and files that only look alike, stay.
TEST(CliInterrupt, TheNextRunRemovesTheTemporaryFilesOfAKilledOne)
{
    TempDir sources, out;
    const std::vector<std::string> files = ManySources(sources, 200, "exif.jpg");
    std::vector<std::string> args = {"clean", "-o", out.path().string()};
    args.insert(args.end(), files.begin(), files.end());
    CliSetup setup;
    setup.beforeReading = [&](pid_t pid, int) {
        WaitFor([&] { return TemporaryCount(out.path()) > 0; });
        kill(pid, SIGKILL);
    };
    const CliRun killed = RunCli(args, setup);
    ASSERT_EQ(killed.signal, SIGKILL);
    Names left;
    for (const std::string& name : NamesIn(out.path()))
        if (IsTemporary(name))
            left.insert(name);
    ASSERT_FALSE(left.empty());

    // Another run is writing into the same folder meanwhile.
    Ombrelic::TemporaryOutputFile live(out.path().string());
    ASSERT_TRUE(live.IsOpen());
    ASSERT_TRUE(live.Write("still being written"));
    const Names lookAlikes = {".ombrelic-notours.tmp", ".ombrelic-0123456789abcdeF.tmp",
                              ".ombrelic-0123456789abcdef.tmp.keep", "mine.tmp"};
    for (const std::string& name : lookAlikes)
        OmbrelicTest::WriteBytes(out.file(name), "not ours");
    std::filesystem::create_directory(out.file(".ombrelic-00000000000000aa.tmp"));

    const CliRun next = RunCli({"clean", "-o", out.path().string(), Fixture("gps.jpg")});
    EXPECT_EQ(next.status, 0) << next.err;
    const Names now = NamesIn(out.path());
    for (const std::string& name : left)
        EXPECT_EQ(now.count(name), 0u) << name;
    EXPECT_EQ(now.count(std::filesystem::path(live.Path()).filename().string()), 1u);
    for (const std::string& name : lookAlikes)
        EXPECT_EQ(now.count(name), 1u) << name;
    EXPECT_EQ(now.count(".ombrelic-00000000000000aa.tmp"), 1u);
    EXPECT_EQ(now.count("gps_Clear.jpg"), 1u);
    // The live writer's file is still whole and takes its name.
    ASSERT_TRUE(live.Commit(out.file("live.txt")));
    EXPECT_EQ(ReadBytes(out.file("live.txt")), "still being written");
}
