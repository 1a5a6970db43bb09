/*
 * Checks a file that is written under a temporary name and gets its final name once it is
 * complete. Write adds bytes; then Commit puts the file in place over an existing target, while
 * Place with Replace::No refuses a taken name and can be tried again with another. An object that
 * is destroyed before that, or that fails in another way, takes its temporary file with it, and
 * later calls on it fail. Most cases list the whole folder afterwards, so a leftover shows up as
 * an extra name.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ProcessState.h"
#include "TestFiles.h"
#include "platform/TemporaryOutputFile.h"

using Ombrelic::TemporaryOutputFile;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using OmbrelicTest::WorkingFolder;

TEST(TemporaryOutputFile, WritesUnderAHiddenNameAndAppearsWholeOnCommit)
{
    TempDir dir;
    TemporaryOutputFile file(dir.path().string());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(std::filesystem::path(file.Path()).parent_path(), dir.path());
    const std::string name = std::filesystem::path(file.Path()).filename().string();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the name begins with the prefix.
    EXPECT_EQ(name.rfind(".ombrelic-", 0), 0u) << name;
    ASSERT_TRUE(file.Write("ab"));
    ASSERT_TRUE(file.Write(std::string(1, '\0') + "c"));
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{name});

    ASSERT_TRUE(file.Commit(dir.file("out.jpg")));
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"out.jpg"});
    // The length is given because a plain literal would end at the zero byte: a, b, zero and c
    // make 4 bytes, written in two calls.
    EXPECT_EQ(ReadBytes(dir.file("out.jpg")), std::string("ab\0c", 4));
}

// Flushed on one thread and put in place on another, as the command line's copies are.
TEST(TemporaryOutputFile, FlushedOnAnotherThreadThenCommitted)
{
    TempDir dir;
    std::unique_ptr<TemporaryOutputFile> file;
    // The join comes before the test touches the pointer again, so the two threads do not use it
    // at the same time. Inside the thread an ASSERT would leave just the lambda, so the check is
    // an EXPECT.
    std::thread([&] {
        file = std::make_unique<TemporaryOutputFile>(dir.path().string());
        EXPECT_TRUE(file->Write("copy") && file->FlushToDisk());
    }).join();
    ASSERT_TRUE(file->IsOpen());
    EXPECT_EQ(ReadBytes(file->Path()), "copy");
    ASSERT_TRUE(file->Commit(dir.file("out.jpg")));
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"out.jpg"});
    EXPECT_EQ(ReadBytes(dir.file("out.jpg")), "copy");
}

TEST(TemporaryOutputFile, ReplacesAnExistingFile)
{
    TempDir dir;
    OmbrelicTest::WriteBytes(dir.file("out.jpg"), "old contents");
    {
        // The block ends before the checks, so they also show that the destructor leaves a
        // committed file alone.
        TemporaryOutputFile file(dir.path().string());
        ASSERT_TRUE(file.Write("new"));
        ASSERT_TRUE(file.Commit(dir.file("out.jpg")));
    }
    EXPECT_EQ(ReadBytes(dir.file("out.jpg")), "new");
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"out.jpg"});
}

TEST(TemporaryOutputFile, LeavesNothingBehindWhenNotCommittedOrWhenCommitFails)
{
    TempDir dir;
    OmbrelicTest::WriteBytes(dir.file("keep.jpg"), "kept");
    {
        TemporaryOutputFile file(dir.path().string());
        ASSERT_TRUE(file.Write("given up"));
    }
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"keep.jpg"});

    // A folder in the way of the target: the rename fails.
    std::filesystem::create_directory(dir.path() / "taken");
    // With something inside it the folder cannot be cleared away by a plain remove, so the target
    // stays in the way.
    std::filesystem::create_directory(dir.path() / "taken" / "inner");
    {
        TemporaryOutputFile file(dir.path().string());
        ASSERT_TRUE(file.Write("x"));
        EXPECT_FALSE(file.Commit(dir.file("taken")));
        EXPECT_FALSE(file.Write("more"));
    }
    // The extra parentheses keep the preprocessor from splitting the braced list into macro
    // arguments at its comma.
    EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"keep.jpg", "taken"}));
    EXPECT_EQ(ReadBytes(dir.file("keep.jpg")), "kept");
}

TEST(TemporaryOutputFile, CannotOpenInAMissingOrReadOnlyFolder)
{
    TempDir dir;
    EXPECT_FALSE(TemporaryOutputFile(dir.file("missing")).IsOpen());
    EXPECT_FALSE(TemporaryOutputFile("").IsOpen());
    // Root may write whatever the permission bits say, so the read-only half means something just
    // for other users.
    if (geteuid() != 0) {
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
        TemporaryOutputFile file(dir.path().string());
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.Write("x"));
        EXPECT_FALSE(file.Commit(dir.file("out.jpg")));
    }
}

// A file for a target is made in the target's folder, so that the commit is a rename within it;
// a bare name is in the working folder.
TEST(TemporaryOutputFile, BesideATargetIsInItsFolder)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    const WorkingFolder inDir(dir.path().string());
    const struct {
        std::string target;
        std::filesystem::path folder; // relative to dir
    } cases[] = {
        {dir.file("sub/out.jpg"), "sub"},
        {"sub/relative.jpg", "sub"},
        {"bare.jpg", "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        TemporaryOutputFile file = TemporaryOutputFile::Beside(c.target);
        ASSERT_TRUE(file.IsOpen());
        // Compares the folders themselves and not their spelling, since a relative target may give
        // a relative temporary path while dir is written in full.
        EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(file.Path()).parent_path(),
                                                dir.path() / c.folder));
        ASSERT_TRUE(file.Write(c.target));
        ASSERT_TRUE(file.Commit(c.target));
        EXPECT_EQ(ReadBytes(c.target), c.target);
    }
    EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"bare.jpg", "sub"}));
    EXPECT_EQ(NamesIn(dir.path() / "sub"), (std::set<std::string>{"out.jpg", "relative.jpg"}));
}

// A disk that fills up while the bytes are written: the file is given up at once, nothing of it
// stays and the target keeps what it held.
TEST(TemporaryOutputFile, AWriteCutShortGivesTheFileUp)
{
    TempDir dir;
    OmbrelicTest::WriteBytes(dir.file("out.jpg"), "kept");
    TemporaryOutputFile file(dir.path().string());
    ASSERT_TRUE(file.IsOpen());
    {
        // The text is 30 bytes long against a limit of 8, so at most its beginning can reach the
        // file.
        const OmbrelicTest::FileSizeLimit full(8);
        EXPECT_FALSE(file.Write("more bytes than the disk takes"));
    }
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Commit(dir.file("out.jpg")));
    // The object is still alive here, so the temporary name was removed by the failed calls and
    // not by the destructor.
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"out.jpg"});
    EXPECT_EQ(ReadBytes(dir.file("out.jpg")), "kept");
}

// A publish that must not replace: an entry of the target's name, whatever it is, stays as it
// was and the file waits, whole, for another name; a free name takes it.
TEST(TemporaryOutputFile, PlaceWithoutReplacingKeepsWhatIsThereAndTriesAnotherName)
{
    struct Case {
        const char* what;
        void (*make)(const std::string& target);
    };
    const Case cases[] = {
        {"a file", [](const std::string& target) { OmbrelicTest::WriteBytes(target, "theirs"); }},
        {"a dangling link",
         [](const std::string& target) { std::filesystem::create_symlink("nowhere", target); }},
        {"a folder", [](const std::string& target) { std::filesystem::create_directory(target); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string taken = dir.file("out.jpg");
        c.make(taken);
        // symlink_status looks at the entry itself. Following the dangling link would report that
        // nothing is there, and a replaced link would go unnoticed.
        const auto before = std::filesystem::symlink_status(taken).type();
        TemporaryOutputFile file(dir.path().string());
        ASSERT_TRUE(file.Write("mine"));
        // Place returns an errno value, 0 for success. EEXIST is the one failure here after which
        // the file stays open to another try, as the second Place below shows.
        EXPECT_EQ(file.Place(taken, TemporaryOutputFile::Replace::No), EEXIST) << c.what;
        EXPECT_EQ(std::filesystem::symlink_status(taken).type(), before) << c.what;
        if (before == std::filesystem::file_type::regular) {
            EXPECT_EQ(ReadBytes(taken), "theirs");
        }
        EXPECT_EQ(ReadBytes(file.Path()), "mine") << c.what;

        EXPECT_EQ(file.Place(dir.file("out(2).jpg"), TemporaryOutputFile::Replace::No), 0)
            << c.what;
        EXPECT_EQ(ReadBytes(dir.file("out(2).jpg")), "mine") << c.what;
        EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"out.jpg", "out(2).jpg"})) << c.what;
    }
}

// Any failure other than a taken name gives the file up, so nothing is left behind.
TEST(TemporaryOutputFile, PlaceThatFailsOtherwiseLeavesNothing)
{
    TempDir dir;
    {
        TemporaryOutputFile file(dir.path().string());
        ASSERT_TRUE(file.Write("mine"));
        EXPECT_EQ(file.Place(dir.file("missing/out.jpg"), TemporaryOutputFile::Replace::No),
                  ENOENT);
        // This name is free and its folder exists, so the call can fail only because the first
        // failure already gave the file up.
        EXPECT_NE(file.Place(dir.file("out.jpg"), TemporaryOutputFile::Replace::No), 0);
    }
    EXPECT_TRUE(NamesIn(dir.path()).empty());
}
