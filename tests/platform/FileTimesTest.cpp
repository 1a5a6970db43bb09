#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "platform/FileTimes.h"

using Ombrelic::FileTimes;

namespace
{

bool Same(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

// The times read from one file and given to another are both of the first one's, to the
// nanosecond, whatever the second one had; a missing file is told by its errno, and nothing
// changes.
TEST(FileTimes, ReadFromOneFileAndGivenToAnother)
{
    const OmbrelicTest::TempDir dir;
    const std::string source = dir.file("source.jpg");
    const std::string target = dir.file("copy.jpg");
    OmbrelicTest::WriteBytes(source, "source");
    OmbrelicTest::WriteBytes(target, "copy");
    // Times no fresh file has: years apart, with odd nanoseconds.
    const struct timespec set[2] = {{1'000'000'000, 123'456'789}, {1'234'567'890, 987'654'321}};
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), set, 0), 0);

    FileTimes times;
    ASSERT_EQ(Ombrelic::ReadFileTimes(source, times), 0);
    EXPECT_TRUE(Same(times.access, set[0]));
    EXPECT_TRUE(Same(times.modification, set[1]));
    EXPECT_EQ(Ombrelic::SetFileTimes(target, times), 0);
    FileTimes copied;
    ASSERT_EQ(Ombrelic::ReadFileTimes(target, copied), 0);
    EXPECT_TRUE(Same(copied.access, set[0]));
    EXPECT_TRUE(Same(copied.modification, set[1]));
    EXPECT_EQ(OmbrelicTest::ReadBytes(target), "copy");

    FileTimes missing;
    EXPECT_EQ(Ombrelic::ReadFileTimes(dir.file("missing.jpg"), missing), ENOENT);
    EXPECT_EQ(Ombrelic::SetFileTimes(dir.file("missing.jpg"), times), ENOENT);
    FileTimes after;
    ASSERT_EQ(Ombrelic::ReadFileTimes(target, after), 0);
    EXPECT_TRUE(Same(after.modification, set[1]));
}
