// The names `clean` and `variants` give their copies: long titles cut to fit the folder, runs side
// by side into one folder that keep every copy, and an earlier run's clean copy replaced.

#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include "CliRunner.h"
#include "OrientedPicture.h"
#include "TestFiles.h"
#include "adjust/AdjustClock.h"

using CliTest::CliRun;
using CliTest::CliSetup;
using OmbrelicTest::Fixture;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using OmbrelicTest::WriteBytes;
using Names = std::set<std::string>;

namespace
{

// Long enough for a run that hangs to fail, on a slow machine with sanitizers too.
constexpr int kRunTimeoutSeconds = 120;

CliRun RunBounded(const std::vector<std::string>& args)
{
    CliSetup setup;
    setup.timeoutSeconds = kRunTimeoutSeconds;
    return CliTest::RunCli(args, setup);
}

// Runs of the program at once, one thread each; their results in the order of `argsOfRuns`.
// Each program is stopped as soon as it is started, and all go on together once every one is
// there; then no output is read until every run has written its first line. A run with more
// than a pipe's page to say cannot end before that, so runs that long overlap for sure: each
// starts while the others run (on a busy machine one could otherwise start only after another
// ended, and that one's copies would then be an earlier run's, which a clean run replaces).
std::vector<CliRun> RunAtOnce(const std::vector<std::vector<std::string>>& argsOfRuns)
{
    std::vector<CliRun> runs(argsOfRuns.size());
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<pid_t> started;
    std::size_t nSpoken = 0;
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < argsOfRuns.size(); ++i) {
        threads.emplace_back([&, i] {
            CliSetup setup;
            setup.timeoutSeconds = kRunTimeoutSeconds;
            setup.beforeReading = [&](pid_t pid, int stdoutFd) {
                kill(pid, SIGSTOP);
                {
                    std::unique_lock lock(mutex);
                    started.push_back(pid);
                    if (started.size() == argsOfRuns.size()) {
                        for (const pid_t each : started)
                            kill(each, SIGCONT);
                        changed.notify_all();
                    }
                    changed.wait(lock, [&] { return started.size() == argsOfRuns.size(); });
                }
                // Its first line, or its end (a run that says nothing closes the pipe).
                pollfd ready{stdoutFd, POLLIN, 0};
                poll(&ready, 1, kRunTimeoutSeconds * 1000);
                std::unique_lock lock(mutex);
                ++nSpoken;
                changed.notify_all();
                changed.wait(lock, [&] { return nSpoken == argsOfRuns.size(); });
            };
            runs[i] = CliTest::RunCli(argsOfRuns[i], setup);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return runs;
}

// The text after "PREFIX... -> " on each line that starts with `prefix`, keyed by what is between.
std::map<std::string, std::string> Arrows(const CliRun& run, const std::string& prefix)
{
    std::map<std::string, std::string> outputs;
    for (const std::string& line : run.OutLines()) {
        const auto arrow = line.find(" -> ");
        // The output's path ends where the kinds the copy left out begin.
        const auto removed = line.rfind(" (removed: ");
        if (line.rfind(prefix, 0) == 0 && arrow != std::string::npos)
            outputs[line.substr(prefix.size(), arrow - prefix.size())] = line.substr(
                arrow + 4, removed == std::string::npos || removed < arrow ? std::string::npos
                                                                           : removed - arrow - 4);
    }
    return outputs;
}

bool IsContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

// Checks that the file name of `path` is `title`, cut at a character boundary where it must be,
// followed by `tail`, and that it fits the folder's limit.
void ExpectFittedName(const std::string& path, const std::string& title, const std::string& tail,
                      const std::string& what)
{
    const std::string name = std::filesystem::path(path).filename().string();
    const long limit = pathconf(std::filesystem::path(path).parent_path().c_str(), _PC_NAME_MAX);
    EXPECT_LE(name.size(), static_cast<std::size_t>(limit > 0 ? limit : 255)) << what << name;
    ASSERT_GE(name.size(), tail.size()) << what << name;
    EXPECT_EQ(name.substr(name.size() - tail.size()), tail) << what << name;
    const std::string kept = name.substr(0, name.size() - tail.size());
    EXPECT_FALSE(kept.empty()) << what;
    EXPECT_EQ(title.rfind(kept, 0), 0u) << what << name;
    if (kept.size() < title.size()) {
        EXPECT_FALSE(IsContinuationByte(title[kept.size()])) << what << name;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << what << path;
}

// Titles of 239 bytes or more, up to the longest a ".jpg" source can have itself: plain letters,
// Korean letters (three bytes each) with the cut inside one, and a mix.
struct LongTitle {
    const char* what;
    std::string title;
};

std::string Repeat(const std::string& text, std::size_t times)
{
    std::string all;
    for (std::size_t i = 0; i < times; ++i)
        all += text;
    return all;
}

const std::vector<LongTitle>& LongTitles()
{
    static const std::vector<LongTitle> titles = {
        {"239 letters", std::string(239, 'a')},
        {"251 letters, the longest title of a .jpg", std::string(251, 'b')},
        {"83 Korean letters", Repeat("사", 83)},
        {"a letter and 83 Korean letters", "x" + Repeat("진", 83)},
        {"Korean and letters", Repeat("가a", 62)},
    };
    return titles;
}

} // namespace

TEST(CliCopyNames, CleanCutsALongTitleSoTheCopysNameFits)
{
    for (const LongTitle& t : LongTitles()) {
        TempDir a, b, out;
        const std::string first = a.file(t.title + ".jpg");
        const std::string second = b.file(t.title + ".jpg");
        std::filesystem::copy_file(Fixture("exif.jpg"), first);
        std::filesystem::copy_file(Fixture("gps.jpg"), second);
        const CliRun run = RunBounded({"clean", "-o", out.path().string(), first, second});
        ASSERT_FALSE(run.bTimedOut) << t.what;
        EXPECT_EQ(run.status, 0) << t.what << run.out << run.err;
        const auto outputs = Arrows(run, "cleaned (lossless): ");
        ASSERT_EQ(outputs.size(), 2u) << t.what << run.out;
        ExpectFittedName(outputs.at(first), t.title, "_Clear.jpg", t.what);
        // The second copy of that title is numbered, and fits as well.
        ExpectFittedName(outputs.at(second), t.title, "_Clear(2).jpg", t.what);
        EXPECT_EQ(NamesIn(out.path()).size(), 2u) << t.what;
    }
}

TEST(CliCopyNames, VariantsCutALongTitleSoEveryCopysNameFits)
{
    const std::string today = Ombrelic::FormatAdjustDate(std::time(nullptr));
    for (const LongTitle& t : LongTitles()) {
        TempDir dir;
        const std::string source = dir.file(t.title + ".jpg");
        std::filesystem::copy_file(Fixture("exif.jpg"), source);
        const std::string out = dir.file("out");
        std::filesystem::create_directory(out);
        // The second run finds the plain names taken and takes the longer time-stamped ones.
        for (int round = 1; round <= 2; ++round) {
            const CliRun run =
                RunBounded({"variants", "-o", out, "-n", "2", "--seed", "5", source});
            ASSERT_FALSE(run.bTimedOut) << t.what;
            EXPECT_EQ(run.status, 0) << t.what << run.out << run.err;
            const std::vector<std::string> lines = run.OutLines();
            ASSERT_EQ(lines.size(), 3u) << t.what << run.out;
            for (int k = 1; k <= 2; ++k) {
                const std::string& line = lines[static_cast<std::size_t>(k)];
                const std::string prefix = "written: " + source + " -> ";
                ASSERT_EQ(line.rfind(prefix, 0), 0u) << t.what << line;
                const std::string path = line.substr(prefix.size());
                std::string tail = "_Adjust_Auto" + std::to_string(k);
                if (round == 2) {
                    // "_HH시MM분SS초", of whatever second the run wrote it in.
                    const std::string name = std::filesystem::path(path).filename().string();
                    const auto at = name.rfind(tail + "_");
                    ASSERT_NE(at, std::string::npos) << t.what << name;
                    tail = name.substr(at, name.size() - at - 4);
                    EXPECT_NE(tail.find("초"), std::string::npos) << t.what << name;
                }
                ExpectFittedName(path, t.title, tail + ".jpg", t.what);
            }
        }
        if (NamesIn(out) != Names{today})
            continue; // the runs crossed midnight
        EXPECT_EQ(NamesIn(out + "/" + today).size(), 4u) << t.what;
    }
}

TEST(CliCopyNames, SixVariantsRunsIntoOneFolderKeepEveryCopyEachWhereItsManifestSays)
{
    constexpr int kRuns = 6;
    const std::string today = Ombrelic::FormatAdjustDate(std::time(nullptr));
    TempDir shared;
    std::vector<std::vector<std::string>> parallel;
    for (int i = 0; i < kRuns; ++i)
        parallel.push_back({"variants", "-o", shared.file("out"), "-n", "2", "--seed",
                            std::to_string(100 + i), "--manifest",
                            shared.file("m" + std::to_string(i) + ".jsonl"), Fixture("exif.jpg")});
    std::filesystem::create_directory(shared.file("out"));
    const std::vector<CliRun> runs = RunAtOnce(parallel);
    // The same seeds alone, each into a folder of its own: what each run's copies hold.
    std::vector<TempDir> alone(kRuns);
    std::vector<std::vector<std::string>> separate;
    for (int i = 0; i < kRuns; ++i)
        separate.push_back({"variants", "-o", alone[static_cast<std::size_t>(i)].path().string(),
                            "-n", "2", "--seed", std::to_string(100 + i), Fixture("exif.jpg")});
    const std::vector<CliRun> references = RunAtOnce(separate);
    if (NamesIn(shared.file("out")) != Names{today})
        GTEST_SKIP() << "the runs crossed midnight";

    std::set<std::string> named;
    for (int i = 0; i < kRuns; ++i) {
        const auto index = static_cast<std::size_t>(i);
        ASSERT_FALSE(runs[index].bTimedOut) << i;
        EXPECT_EQ(runs[index].status, 0) << i << runs[index].out << runs[index].err;
        ASSERT_EQ(references[index].status, 0) << references[index].err;
        std::istringstream manifest(ReadBytes(shared.file("m" + std::to_string(i) + ".jsonl")));
        std::string text;
        int nLines = 0;
        while (std::getline(manifest, text)) {
            ++nLines;
            Json::Value line;
            std::istringstream in(text);
            ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &line, nullptr));
            const std::string output = line["output"].asString();
            named.insert(output);
            const std::string reference = alone[index].file(
                today + "/exif_Adjust_Auto" + std::to_string(line["copy"].asInt()) + ".jpg");
            EXPECT_TRUE(ReadBytes(output) == ReadBytes(reference))
                << "run " << i << " copy " << line["copy"] << ": " << output;
        }
        EXPECT_EQ(nLines, 2) << i;
    }
    // Twelve copies, each named by one manifest line only.
    EXPECT_EQ(named.size(), 2u * kRuns);
    EXPECT_EQ(NamesIn(shared.file("out/" + today)).size(), 2u * kRuns);
}

namespace
{

// `count` sources named p01.jpg, p02.jpg, ... in `folder`, each a picture of its own (its size
// from `size`) with an EXIF block, so that each cleaned copy can be told apart.
std::vector<std::string> DistinctSources(const TempDir& folder, int count, unsigned size)
{
    std::vector<std::string> sources;
    for (int i = 1; i <= count; ++i) {
        const auto width = static_cast<unsigned>(8 * i);
        const Ombrelic::FreeImageBitmap picture = OmbrelicTest::BlockPicture(width, size);
        const std::string jpeg = OmbrelicTest::JpegWithOrientation(
            OmbrelicTest::EncodedPicture(picture.get(), FIF_JPEG), 1);
        sources.push_back(folder.file((i < 10 ? "p0" : "p") + std::to_string(i) + ".jpg"));
        WriteBytes(sources.back(), jpeg);
    }
    return sources;
}

std::vector<std::string> CleanArgs(const std::string& out, const std::vector<std::string>& sources)
{
    std::vector<std::string> args = {"clean", "-o", out};
    args.insert(args.end(), sources.begin(), sources.end());
    return args;
}

// Each source's copy as a run of it alone writes it, keyed by the source.
std::map<std::string, std::string> CopiesAlone(const std::vector<std::string>& sources)
{
    TempDir alone;
    const CliRun run = RunBounded(CleanArgs(alone.path().string(), sources));
    EXPECT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> copies;
    for (const auto& [source, output] : Arrows(run, "cleaned (lossless): "))
        copies[source] = ReadBytes(output);
    EXPECT_EQ(copies.size(), sources.size()) << run.out;
    return copies;
}

} // namespace

TEST(CliCopyNames, TwoCleanRunsOfSameNamedSourcesIntoOneFolderKeepEveryCopy)
{
    // Enough that each run has more than a pipe's page to say (RunAtOnce).
    constexpr int kSources = 60;
    TempDir a, b, out;
    const std::vector<std::string> first = DistinctSources(a, kSources, 16);
    const std::vector<std::string> second = DistinctSources(b, kSources, 24);
    const std::vector<CliRun> runs =
        RunAtOnce({CleanArgs(out.path().string(), first), CleanArgs(out.path().string(), second)});

    std::map<std::string, std::string> expected = CopiesAlone(first);
    expected.merge(CopiesAlone(second));
    std::set<std::string> named;
    for (const CliRun& run : runs) {
        ASSERT_FALSE(run.bTimedOut);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        const auto outputs = Arrows(run, "cleaned (lossless): ");
        EXPECT_EQ(outputs.size(), static_cast<std::size_t>(kSources)) << run.out;
        for (const auto& [source, output] : outputs) {
            named.insert(output);
            EXPECT_TRUE(ReadBytes(output) == expected.at(source)) << source << " -> " << output;
        }
    }
    EXPECT_EQ(named.size(), 2u * kSources);
    EXPECT_EQ(NamesIn(out.path()).size(), 2u * kSources);
}

TEST(CliCopyNames, ACleanCopyLeftByAnEarlierRunIsReplaced)
{
    TempDir a, b, out;
    const std::vector<std::string> first = DistinctSources(a, 3, 16);
    const std::vector<std::string> second = DistinctSources(b, 3, 24);
    ASSERT_EQ(RunBounded(CleanArgs(out.path().string(), first)).status, 0);
    const Names before = NamesIn(out.path());
    ASSERT_EQ(before, (Names{"p01_Clear.jpg", "p02_Clear.jpg", "p03_Clear.jpg"}));

    const CliRun run = RunBounded(CleanArgs(out.path().string(), second));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::map<std::string, std::string> expected = CopiesAlone(second);
    const auto outputs = Arrows(run, "cleaned (lossless): ");
    ASSERT_EQ(outputs.size(), 3u) << run.out;
    for (const auto& [source, output] : outputs) {
        EXPECT_EQ(std::filesystem::path(output).parent_path(), out.path()) << output;
        EXPECT_TRUE(ReadBytes(output) == expected.at(source)) << output;
    }
    EXPECT_EQ(NamesIn(out.path()), before);
}

// An extension so long that no name with it fits the folder: each copy is refused with the
// reason, at once, and the run fails.
TEST(CliCopyNames, ANameThatCannotFitIsRefusedWithItsReason)
{
    TempDir dir;
    const std::string source = dir.file("a." + std::string(248, 'e'));
    std::filesystem::copy_file(Fixture("exif.jpg"), source);
    std::filesystem::create_directory(dir.file("out"));
    const std::string reason = "does not fit the folder";

    const CliRun clean = RunBounded({"clean", "-o", dir.file("out"), source});
    ASSERT_FALSE(clean.bTimedOut);
    EXPECT_EQ(clean.status, 1);
    ASSERT_EQ(clean.OutLines().size(), 1u) << clean.out;
    EXPECT_EQ(clean.OutLines()[0].rfind("refused: " + source + ": ", 0), 0u) << clean.out;
    EXPECT_NE(clean.out.find(reason), std::string::npos) << clean.out;

    const CliRun variants = RunBounded({"variants", "-o", dir.file("out"), "-n", "2", source});
    ASSERT_FALSE(variants.bTimedOut);
    EXPECT_EQ(variants.status, 1);
    const std::vector<std::string> lines = variants.OutLines();
    ASSERT_EQ(lines.size(), 3u) << variants.out;
    for (int k = 1; k <= 2; ++k) {
        const std::string& line = lines[static_cast<std::size_t>(k)];
        EXPECT_EQ(line.rfind("not written: " + source + " (copy " + std::to_string(k) + "): ", 0),
                  0u)
            << line;
        EXPECT_NE(line.find(reason), std::string::npos) << line;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.file("out")))
        EXPECT_TRUE(entry.is_directory()) << entry.path();
}
