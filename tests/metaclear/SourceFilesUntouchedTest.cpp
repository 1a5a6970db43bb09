/*
 * Puts copies of the fixtures in one temporary folder, records their bytes and modification times,
 * and then lists, reads, strips, saves and removes them as the program would. The cleaned copies
 * go into that same folder, where a wrong target name would hit a source. At the end each source
 * is compared with its snapshot and the files are counted.
 */
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "TestDecoder.h"
#include "TestFiles.h"
#include "imageio/MakeClearFileName.h"
#include "imageio/MetaTagList.h"
#include "imageio/SaveCleanImage.h"
#include "imageio/StripMetadata.h"
#include "metaclear/MetaTagDeleteRun.h"
#include "model/ImageListStore.h"

using OmbrelicTest::Fixture;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using OmbrelicTest::WriteBytes;

namespace
{

struct Snapshot {
    std::string bytes;
    std::int64_t modifiedNs;
    // Compares both members, so a file rewritten with the same bytes still differs by its time.
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const std::string& path)
{
    struct stat info {
    };
    // This function returns a value, so it cannot use ASSERT; info starts zeroed and gives time 0
    // if stat fails.
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // Seconds and nanoseconds become one number, so a rewrite within the same second is noticed
    // too: 2 s and 5 ns give 2000000005.
    return {ReadBytes(path), std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
}

} // namespace

// Every operation on the listed images, with the cleaned copies written into the sources' own
// folder: the source files keep their bytes and their modification times.
TEST(SourceFiles, AreOnlyRead)
{
    TempDir dir;
    const std::string folder = dir.path().string();
    std::map<std::string, Snapshot> before;
    Ombrelic::ImageListStore store(OmbrelicTest::TestDecoder());
    for (const char* fixture :
         {"exif.jpg", "gps.jpg", "xmp.jpg", "plain.png", "text.png", "palette.png"}) {
        const std::string path = dir.file(fixture);
        WriteBytes(path, ReadBytes(Fixture(fixture)));
        before[path] = Take(path);
        ASSERT_TRUE(store.AddImageFile(fixture, path));
    }

    for (int i = 0; i < store.GetCount(); ++i) {
        const Ombrelic::_IMAGELIST& record = store.GetAt(i);
        const Ombrelic::SharedPicture picture = store.Picture(record);
        ASSERT_TRUE(picture);
        Ombrelic::ListMetaTags(picture->get(), FIMD_EXIF_MAIN);
        Ombrelic::ListMetaTags(picture->get(), FIMD_EXIF_EXIF);
        const Ombrelic::FreeImageBitmap clean = Ombrelic::StripMetadata(picture->get());
        ASSERT_TRUE(clean);
        EXPECT_TRUE(Ombrelic::SaveCleanImage(
            clean.get(), Ombrelic::MakeClearFileName(folder, record.strFilePath)));
    }
    // The run meets the copies made by the loop and writes over them, since they are not listed.
    // That is why the folder ends with 12 files and no numbered ones.
    Ombrelic::MetaTagDeleteRun(std::stop_token(), store, store.GetCount(), folder, {},
                               {std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
    // Removing records must take them off the list only, never delete their files.
    store.RemoveAt(0);
    store.RemoveAll();

    for (const auto& [path, snapshot] : before)
        EXPECT_TRUE(Take(path) == snapshot) << path;
    // Six sources and a cleaned copy for each of them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              12);
}
