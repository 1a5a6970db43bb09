#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "model/LoadImageFile.h"

using Ombrelic::LoadImageFile;
using OmbrelicTest::Fixture;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using OmbrelicTest::WriteBytes;

TEST(LoadImageFile, DecodesJpegAndPngWithTheirMetadata)
{
    const struct {
        const char* fixture;
        const char* nameOnDisk; // the fixture is copied under this name
        unsigned bpp;
        bool hasExif;
    } cases[] = {
        {"exif.jpg", "exif.jpg", 24, true},
        {"plain.png", "plain.png", 24, false},
        {"palette.png", "palette.png", 8, false},
        // The contents decide the format before the name does.
        {"exif.jpg", "noext", 24, true},
        {"palette.png", "palette.jpg", 8, false},
        {"exif.jpg", "photo.png", 24, true},
        {"exif.jpg", "사진 1.jpg", 24, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.file(c.nameOnDisk);
        WriteBytes(path, ReadBytes(Fixture(c.fixture)));
        const Ombrelic::FreeImageBitmap bitmap = LoadImageFile(path);
        ASSERT_TRUE(bitmap) << c.nameOnDisk;
        EXPECT_TRUE(FreeImage_HasPixels(bitmap.get()));
        EXPECT_EQ(FreeImage_GetWidth(bitmap.get()), 64u);
        EXPECT_EQ(FreeImage_GetHeight(bitmap.get()), 48u);
        EXPECT_EQ(FreeImage_GetBPP(bitmap.get()), c.bpp);
        EXPECT_EQ(FreeImage_GetMetadataCount(FIMD_EXIF_MAIN, bitmap.get()) != 0, c.hasExif);
    }
}

TEST(LoadImageFile, BrokenFilesGiveNull)
{
    for (const char* name : {"empty.jpg", "notimage.jpg", "truncated.jpg", "truncated.png",
                             "huge.png", "huge.bmp", "huge.jpg", "absent.jpg"}) {
        EXPECT_FALSE(LoadImageFile(Fixture(name))) << name;
    }
}

TEST(LoadImageFile, JpegCutAnywhereGivesNull)
{
    TempDir dir;
    const std::string whole = ReadBytes(Fixture("exif.jpg"));
    const std::string path = dir.file("cut.jpg");
    for (std::size_t size = 0; size < whole.size(); size += 53) {
        WriteBytes(path, whole.substr(0, size));
        EXPECT_FALSE(LoadImageFile(path)) << size;
    }
    WriteBytes(path, whole);
    EXPECT_TRUE(LoadImageFile(path));
}

TEST(LoadImageFile, ThingsThatAreNotRegularFilesGiveNullWithoutBlocking)
{
    TempDir dir;
    const std::string folder = dir.file("folder.jpg");
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(LoadImageFile(folder));

    // Opening a pipe for reading would wait for a writer that never comes.
    const std::string pipe = dir.file("pipe.jpg");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(LoadImageFile(pipe));

    EXPECT_FALSE(LoadImageFile(""));
}

TEST(LoadImageFile, FormatThatCannotReportItsSizeFirstIsRefused)
{
    // A GIF could claim 65535 x 65535 in a few bytes, and FreeImage cannot read its size alone.
    TempDir dir;
    const Ombrelic::FreeImageBitmap palette = LoadImageFile(Fixture("palette.png"));
    ASSERT_TRUE(palette);
    const std::string gif = dir.file("palette.gif");
    ASSERT_TRUE(FreeImage_Save(FIF_GIF, palette.get(), gif.c_str(), 0));
    EXPECT_EQ(FreeImage_GetFileType(gif.c_str(), 0), FIF_GIF);
    EXPECT_FALSE(LoadImageFile(gif));
}

TEST(LoadImageFile, UnreadableFileGivesNull)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their permissions";
    TempDir dir;
    const std::string path = dir.file("locked.jpg");
    WriteBytes(path, ReadBytes(Fixture("exif.jpg")));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_FALSE(LoadImageFile(path));
}

TEST(LoadImageFile, OtherFormatsUnderJpegOrPngNamesAreRefused)
{
    // FreeImage reads these formats, but the pages list JPEG and PNG only.
    TempDir dir;
    const Ombrelic::FreeImageBitmap source = LoadImageFile(Fixture("plain.png"));
    ASSERT_TRUE(source);
    const struct {
        FREE_IMAGE_FORMAT format;
        const char* name;
    } cases[] = {{FIF_TIFF, "scan.jpg"},
                 {FIF_BMP, "picture.jpg"},
                 {FIF_TIFF, "scan.png"},
                 {FIF_BMP, "picture.png"}};
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(FreeImage_Save(c.format, source.get(), path.c_str(), 0)) << c.name;
        ASSERT_EQ(FreeImage_GetFileType(path.c_str(), 0), c.format) << c.name;
        EXPECT_FALSE(LoadImageFile(path)) << c.name;
    }
}

TEST(LoadImageFile, DamagedScanDataInAWholeJpegLoads)
{
    // A damaged byte pair inside the compressed data of a file that ends properly: the decoder
    // reports it and goes on, so the file is listed. Cut short, it is still refused.
    TempDir dir;
    std::string bytes = ReadBytes(Fixture("plain.jpg"));
    const std::size_t scan = bytes.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    const std::size_t damage = scan + (bytes.size() - scan) / 2;
    bytes[damage] = '\xFF';
    bytes[damage + 1] = '\x9F';
    const std::string path = dir.file("damaged.jpg");
    WriteBytes(path, bytes);
    const Ombrelic::FreeImageBitmap bitmap = LoadImageFile(path);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(FreeImage_GetWidth(bitmap.get()), 64u);

    WriteBytes(path, bytes.substr(0, bytes.size() - 40));
    EXPECT_FALSE(LoadImageFile(path));
}

// Whole files read one after the other into one buffer: each file's bytes and nothing more, a
// shorter file after a longer one and an empty file among them.
TEST(ReadWholeFileInto, ReadsEachFileWholeIntoTheReusedBuffer)
{
    OmbrelicTest::TempDir dir;
    Ombrelic::ReadBuffer buffer;
    for (const std::string& contents :
         {OmbrelicTest::ReadBytes(OmbrelicTest::Fixture("exif.jpg")), std::string("short"),
          std::string(), std::string(3u << 20, 'x')}) {
        const std::string path = dir.file("file");
        OmbrelicTest::WriteBytes(path, contents);
        const int fd = Ombrelic::OpenPictureFile(path);
        ASSERT_GE(fd, 0);
        const std::optional<std::string_view> read = Ombrelic::ReadWholeFileInto(fd, buffer);
        close(fd);
        ASSERT_TRUE(read) << contents.size();
        EXPECT_EQ(*read, contents);
    }
}
