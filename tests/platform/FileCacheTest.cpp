#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "BlockingFifo.h"
#include "TestFiles.h"
#include "platform/FileCache.h"
#include "platform/UserCacheFolder.h"

using Ombrelic::FileCache;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using OmbrelicTest::WriteBytes;
using namespace std::chrono_literals;

namespace
{

// A clock the test moves by hand.
struct TestClock {
    std::chrono::system_clock::time_point now =
        std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    // The function returned holds a pointer to this object, so later changes of now reach the
    // cache at once. The clock must therefore outlive the cache and stay where it is.
    FileCache::Clock Function()
    {
        return [this] { return now; };
    }
};

mode_t ModeOf(const std::string& path)
{
    struct stat info {
    };
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

} // namespace

TEST(FileCache, KeepsBytesUnderTheirKeyForTheirAge)
{
    TempDir dir;
    TestClock clock;
    FileCache cache(dir.file("cache/ombrelic"), {24h}, clock.Function());
    EXPECT_FALSE(cache.Get("sky"));
    const std::string bytes("with\0zero\nand lines", 19);
    ASSERT_TRUE(cache.Put("sky", bytes));
    ASSERT_TRUE(cache.Put("sea", "other"));

    const struct {
        std::chrono::seconds later;
        bool hit;
    } cases[] = {{0s, true}, {24h - 1s, true}, {-4min, true}, {-6min, false}, {24h, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.later.count());
        // The entry is stored again each time: a miss of an old one removes it.
        TestClock stored;
        FileCache writer(cache.Folder(), {24h}, stored.Function());
        ASSERT_TRUE(writer.Put("sky", bytes));
        clock.now = stored.now + c.later;
        const std::optional<std::string> got = cache.Get("sky");
        EXPECT_EQ(got.has_value(), c.hit);
        if (c.hit) {
            EXPECT_EQ(*got, bytes);
        } else {
            EXPECT_FALSE(
                std::filesystem::exists(cache.Folder() + "/" + FileCache::EntryName("sky")));
        }
    }
}

TEST(FileCache, EntriesAreTheUsersAloneAndWrittenWhole)
{
    TempDir dir;
    const mode_t oldMask = umask(0);
    const std::string folder = dir.file("cache/ombrelic/search");
    FileCache cache(folder, {24h});
    const bool stored = cache.Put("key one", "bytes");
    umask(oldMask);
    ASSERT_TRUE(stored);
    for (const std::string& made : {dir.file("cache"), dir.file("cache/ombrelic"), folder})
        EXPECT_EQ(ModeOf(made), 0700u) << made;
    const std::string entry = folder + "/" + FileCache::EntryName("key one");
    EXPECT_EQ(ModeOf(entry), 0600u);
    // Only the entry: no temporary file is left.
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{FileCache::EntryName("key one")});
    // The entry names its key, so an entry of another key under the same name is no hit.
    const std::string text = ReadBytes(entry);
    EXPECT_NE(text.find("key one\n"), std::string::npos);
    std::string other = text;
    other.replace(other.find("key one"), 7, "key two");
    WriteBytes(entry, other);
    EXPECT_FALSE(cache.Get("key one"));
    // That entry is another key's, not a broken one: it stays.
    EXPECT_EQ(ReadBytes(entry), other);
}

TEST(FileCache, ABrokenOrUnreadableEntryIsAMiss)
{
    TempDir dir;
    FileCache cache(dir.file("c"), {24h});
    ASSERT_TRUE(cache.Put("k", "good bytes"));
    const std::string entry = dir.file("c") + "/" + FileCache::EntryName("k");
    const std::string good = ReadBytes(entry);
    const std::string header = good.substr(0, good.size() - 10);

    const struct {
        const char* what;
        std::string contents;
    } cases[] = {
        {"empty", ""},
        {"another format", "ombrelic-cache 2\nk\n1\nbytes"},
        {"cut in the key", good.substr(0, 18)},
        {"no time line", "ombrelic-cache 1\nk\n"},
        {"time not a number", "ombrelic-cache 1\nk\nsoon\nbytes"},
        {"time with junk", "ombrelic-cache 1\nk\n12x\nbytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(entry, c.contents);
        EXPECT_FALSE(cache.Get("k"));
        // A broken entry is removed, so the next store starts afresh.
        EXPECT_FALSE(std::filesystem::exists(entry));
    }
    WriteBytes(entry, header + "other text");
    EXPECT_EQ(cache.Get("k"), "other text");

    // A folder where the entry should be, and an entry nobody may read.
    std::filesystem::remove(entry);
    std::filesystem::create_directory(entry);
    EXPECT_FALSE(cache.Get("k"));
    EXPECT_FALSE(cache.Put("k", "bytes")); // the rename fails; nothing breaks
    std::filesystem::remove(entry);
    if (geteuid() != 0) {
        WriteBytes(entry, good);
        chmod(entry.c_str(), 0);
        EXPECT_FALSE(cache.Get("k"));
    }
    // A cache without a folder keeps nothing, and one whose folder cannot be made neither.
    FileCache none("", {24h});
    EXPECT_FALSE(none.Put("k", "bytes"));
    EXPECT_FALSE(none.Get("k"));
    WriteBytes(dir.file("file"), "a file");
    FileCache blocked(dir.file("file") + "/sub", {24h});
    EXPECT_FALSE(blocked.Put("k", "bytes"));
    EXPECT_FALSE(cache.Put("two\nlines", "bytes"));
}

// Bytes that the caller cannot use (an answer that no longer parses) are a miss, and the entry
// goes: the next store keeps good bytes again.
TEST(FileCache, AnEntryTheCallerRefusesIsRemoved)
{
    TempDir dir;
    FileCache cache(dir.file("c"), {24h});
    ASSERT_TRUE(cache.Put("k", "{broken"));
    const std::string entry = dir.file("c") + "/" + FileCache::EntryName("k");
    const auto isWhole = [](std::string_view bytes) { return bytes.ends_with('}'); };
    EXPECT_FALSE(cache.Get("k", isWhole));
    EXPECT_FALSE(std::filesystem::exists(entry));
    ASSERT_TRUE(cache.Put("k", "{whole}"));
    EXPECT_EQ(cache.Get("k", isWhole), "{whole}");
    EXPECT_TRUE(std::filesystem::exists(entry));
}

// Whatever sits at an entry's path, a look-up ends at once: a FIFO or a link to one is a miss
// (never waited on) and is replaced by the next store.
TEST(FileCache, AnEntryThatIsNoFileIsAMissAtOnce)
{
    TempDir dir;
    const std::string folder = dir.file("c");
    std::filesystem::create_directories(folder);
    const std::string entry = folder + "/" + FileCache::EntryName("k");
    const std::string outside = dir.file("fifo");
    ASSERT_TRUE(OmbrelicTest::MakeFifo(outside));

    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"fifo", [&] { ASSERT_TRUE(OmbrelicTest::MakeFifo(entry)); }},
        {"link to a fifo", [&] { std::filesystem::create_symlink(outside, entry); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileCache cache(folder, {24h});
        c.make();
        std::optional<std::string> got = "not asked";
        EXPECT_TRUE(OmbrelicTest::EndsWithin(20s, entry, [&] { got = cache.Get("k"); }));
        EXPECT_FALSE(got);
        ASSERT_TRUE(cache.Put("k", "bytes"));
        EXPECT_EQ(cache.Get("k"), "bytes");
        std::filesystem::remove(entry);
    }
}

TEST(FileCache, ABoundRemovesTheEntriesUsedLongestAgo)
{
    TempDir dir;
    const std::string folder = dir.file("previews");
    const std::string body(1000, 'x');
    // An entry is its body and a header of some 30 bytes: three fit, four do not.
    FileCache cache(folder, {24h, 3200});
    const auto path = [&](const std::string& key) {
        return std::filesystem::path(folder) / FileCache::EntryName(key);
    };
    for (const char* key : {"a", "b", "c"})
        ASSERT_TRUE(cache.Put(key, body)) << key;
    // Their uses an hour apart, a first; then a is used again.
    const auto now = std::filesystem::file_time_type::clock::now();
    // The modification time serves as the time of last use. It is set by hand because three quick
    // writes would lie too close together to give a clear order.
    std::filesystem::last_write_time(path("a"), now - 3h);
    std::filesystem::last_write_time(path("b"), now - 2h);
    std::filesystem::last_write_time(path("c"), now - 1h);
    // A hit renews the file's time, so the order from oldest becomes b, c, a. Storing d would
    // bring the total to about 4120 bytes, and removing b alone brings it back under 3200.
    ASSERT_TRUE(cache.Get("a"));

    ASSERT_TRUE(cache.Put("d", body));
    EXPECT_TRUE(std::filesystem::exists(path("a")));
    EXPECT_FALSE(std::filesystem::exists(path("b")));
    EXPECT_TRUE(std::filesystem::exists(path("c")));
    EXPECT_TRUE(std::filesystem::exists(path("d")));
    // Files that are not entries are neither counted nor removed.
    WriteBytes(folder + "/notes.txt", std::string(5000, 'n'));
    ASSERT_TRUE(cache.Put("e", body));
    EXPECT_TRUE(std::filesystem::exists(folder + "/notes.txt"));
    // Storing e pushes out c, now the oldest, which leaves a, d, e and the notes file. The 5000
    // bytes of notes exceed the bound alone, so counting them would have emptied the cache.
    EXPECT_EQ(NamesIn(folder).size(), 4u);
    // An entry larger than the whole bound is not kept at all.
    EXPECT_FALSE(cache.Put("huge", std::string(4000, 'h')));
    // The refusal comes without making room first, so entries already there survive.
    EXPECT_TRUE(std::filesystem::exists(path("e")));
}

TEST(UserCacheFolder, FollowsTheXdgRules)
{
    // Returns a copy, as the loop below overwrites the variables, and tells an unset variable from
    // an empty one.
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> home = keep("HOME");
    const std::optional<std::string> cache = keep("XDG_CACHE_HOME");
    // An empty or relative cache variable is treated as unset. Without a usable home either, the
    // result is an empty string, with which a FileCache stores nothing.
    const struct {
        const char* cacheHome; // nullptr: unset
        const char* home;
        const char* folder;
    } cases[] = {
        {"/x/cache", "/home/u", "/x/cache/ombrelic"},
        {nullptr, "/home/u", "/home/u/.cache/ombrelic"},
        {"", "/home/u", "/home/u/.cache/ombrelic"},
        {"relative/cache", "/home/u", "/home/u/.cache/ombrelic"},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        if (c.cacheHome != nullptr)
            setenv("XDG_CACHE_HOME", c.cacheHome, 1);
        else
            unsetenv("XDG_CACHE_HOME");
        setenv("HOME", c.home, 1);
        // A plain expectation does not leave the test, so the variables are restored below even
        // after a mismatch.
        EXPECT_EQ(Ombrelic::UserCacheFolder(), c.folder);
    }
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    };
    restore("HOME", home);
    restore("XDG_CACHE_HOME", cache);
}
