/*
 * Strips pictures, saves them under a given name and reads the files back to check their format,
 * size, pixels and tags. The usual path is LoadImageFile, StripMetadata, MakeClearFileName and
 * SaveCleanImage, with each result checked before the next step uses it. Other tests encode on
 * several threads at once, feed in bitmaps and names that must be refused, and save over an
 * existing file. Each test writes into temporary folders, so counting the names there also shows
 * files that should not have been left.
 */
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BitmapCompare.h"
#include "TestFiles.h"
#include "imageio/MakeClearFileName.h"
#include "imageio/SaveCleanImage.h"
#include "imageio/StripMetadata.h"
#include "model/LoadImageFile.h"

using Ombrelic::FreeImageBitmap;
using Ombrelic::SaveCleanImage;
using OmbrelicTest::Fixture;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using OmbrelicTest::WriteBytes;

namespace
{

// Copies a fixture to `path` and loads it, as the page does with a picked file.
FreeImageBitmap LoadCopy(const char* fixture, const std::string& path)
{
    // The path may lie in a subfolder, as "x/noext" does, which must exist before the bytes are
    // written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteBytes(path, ReadBytes(Fixture(fixture)));
    return Ombrelic::LoadImageFile(path);
}

} // namespace

TEST(SaveCleanImage, CleanedCopiesReadBackWithoutAnyTag)
{
    const struct {
        const char* fixture;
        FREE_IMAGE_FORMAT format;
        // JPEG encoding changes pixel values, so only the PNG rows are compared pixel by pixel;
        // for the JPEG rows the width and height must do.
        bool losslessPixels;
    } cases[] = {
        {"exif.jpg", FIF_JPEG, false},    {"gps.jpg", FIF_JPEG, false},
        {"xmp.jpg", FIF_JPEG, false},     {"iptc.jpg", FIF_JPEG, false},
        {"comment.jpg", FIF_JPEG, false}, {"text.png", FIF_PNG, true},
        {"palette.png", FIF_PNG, true},
    };
    for (const auto& c : cases) {
        TempDir out;
        const FreeImageBitmap source = Ombrelic::LoadImageFile(Fixture(c.fixture));
        ASSERT_TRUE(source) << c.fixture;
        const FreeImageBitmap clean = Ombrelic::StripMetadata(source.get());
        ASSERT_TRUE(clean);
        const std::string name =
            Ombrelic::MakeClearFileName(out.path().string(), Fixture(c.fixture));
        ASSERT_TRUE(SaveCleanImage(clean.get(), name)) << c.fixture;
        // A single name means that no temporary file was left beside the copy.
        EXPECT_EQ(NamesIn(out.path()).size(), 1u);

        // FreeImage looks at the first bytes of the file here and not at its name, so this shows
        // what was really written.
        EXPECT_EQ(FreeImage_GetFileType(name.c_str(), 0), c.format) << c.fixture;
        const FreeImageBitmap readBack = Ombrelic::LoadImageFile(name);
        ASSERT_TRUE(readBack) << c.fixture;
        EXPECT_EQ(OmbrelicTest::TagCountInAllModels(readBack.get()), 0u) << c.fixture;
        EXPECT_EQ(FreeImage_GetWidth(readBack.get()), FreeImage_GetWidth(source.get()));
        EXPECT_EQ(FreeImage_GetHeight(readBack.get()), FreeImage_GetHeight(source.get()));
        if (c.losslessPixels) {
            EXPECT_TRUE(OmbrelicTest::SamePixels(readBack.get(), source.get())) << c.fixture;
        }
    }
}

TEST(SaveCleanImage, ExtensionOfTheSourceChoosesTheFormat)
{
    // A JPEG named photo.jpeg in a folder with a dot in its name is written as JPEG.
    TempDir dir;
    const std::string source = dir.file("b.c/photo.jpeg");
    const FreeImageBitmap bitmap = LoadCopy("exif.jpg", source);
    ASSERT_TRUE(bitmap);
    const FreeImageBitmap clean = Ombrelic::StripMetadata(bitmap.get());
    const std::string out = dir.file("out");
    std::filesystem::create_directory(out);
    const std::string name = Ombrelic::MakeClearFileName(out, source);
    // The source's own spelling of the extension is kept: photo.jpeg gives photo_Clear.jpeg, not
    // .jpg.
    EXPECT_EQ(name, out + "/photo_Clear.jpeg");
    ASSERT_TRUE(SaveCleanImage(clean.get(), name));
    EXPECT_EQ(FreeImage_GetFileType(name.c_str(), 0), FIF_JPEG);
}

// Copies are encoded on several threads at once (the variant runs, clean --reencode): each still
// takes the format its name's extension gives, however the look-ups of the formats interleave.
TEST(SaveCleanImage, CopiesEncodedOnSeveralThreadsAtOnceEachTakeTheirNamesFormat)
{
    TempDir dir;
    // Small, so that the threads spend their time looking up formats.
    const FreeImageBitmap bitmap(FreeImage_Allocate(2, 2, 24));
    ASSERT_TRUE(bitmap);
    const struct {
        const char* extension;
        FREE_IMAGE_FORMAT format;
    } formats[] = {{".png", FIF_PNG}, {".jpg", FIF_JPEG}, {".bmp", FIF_BMP}, {".tif", FIF_TIFF}};
    constexpr int kThreads = 8;
    constexpr int kEach = 100;
    std::vector<std::string> names;
    for (int i = 0; i < kThreads * kEach; ++i)
        names.push_back(dir.file(std::to_string(i) + formats[i % 4].extension));
    // Not a vector<bool>: that packs its values into shared bytes, and threads writing
    // neighbouring entries would race. Separate ints can be written at the same time without a
    // lock.
    std::vector<int> saved(names.size());
    {
        // A jthread joins when it is destroyed, so the end of this block waits for every thread
        // before the results are read. The names, bitmap and results used by reference are
        // declared outside and outlive the threads.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // Thread t takes the names t, t + 8, t + 16 and so on, so no two threads share a
                // name or a result. As 8 is a multiple of 4, a thread stays with one format:
                // thread 1 takes 1, 9, 17, which are all .jpg. Different formats are thus looked
                // up side by side.
                for (int i = t; i < kThreads * kEach; i += kThreads) {
                    const auto index = static_cast<std::size_t>(i);
                    Ombrelic::EncodedCleanImage encoded =
                        Ombrelic::EncodeCleanImage(bitmap.get(), names[index]);
                    // Encoding and writing are two steps; without an encoded file there is nothing
                    // to commit, and the entry stays 0.
                    saved[index] = encoded.file && encoded.file->Commit(names[index]);
                }
            });
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(saved[i]) << names[i];
        EXPECT_EQ(FreeImage_GetFileType(names[i].c_str(), 0), formats[i % 4].format) << names[i];
    }
}

TEST(SaveCleanImage, FailedChecksWriteNothing)
{
    TempDir dir;
    const std::string out = dir.file("out");
    std::filesystem::create_directory(out);

    // A JPEG named noext is recognised by its contents when added, but its output name
    // noext_Clear gives FreeImage no format.
    const std::string noext = dir.file("x/noext");
    const FreeImageBitmap jpeg = LoadCopy("exif.jpg", noext);
    ASSERT_TRUE(jpeg);
    const FreeImageBitmap clean = Ombrelic::StripMetadata(jpeg.get());
    const std::string noextName = Ombrelic::MakeClearFileName(out, noext);
    EXPECT_EQ(noextName, out + "/noext_Clear");

    const FreeImageBitmap wide(FreeImage_AllocateT(FIT_RGB16, 4, 4)); // 48 bits per pixel
    ASSERT_TRUE(wide);
    const struct {
        // Not owned: clean and wide above keep the bitmaps alive while the cases run.
        FIBITMAP* bitmap;
        std::string name;
        const char* why;
    } cases[] = {
        {nullptr, out + "/null.png", "no bitmap"},
        {clean.get(), noextName, "no format for the name"},
        {clean.get(), out + "/x.what", "unknown extension"},
        {clean.get(), out + "/x.pcx", "format FreeImage cannot write"},
        {clean.get(), out + "/x.gif", "GIF takes no 24-bit image"},
        {wide.get(), out + "/x.jpg", "JPEG takes no 48-bit image"},
        {clean.get(), dir.file("missing/x.jpg"), "folder does not exist"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(SaveCleanImage(c.bitmap, c.name)) << c.why;
    // The last case points outside this folder, so the check covers the six others: a refused save
    // may not leave even an empty or half-written file.
    EXPECT_TRUE(NamesIn(out).empty());
}

TEST(SaveCleanImage, SavingAgainReplacesTheEarlierFile)
{
    TempDir out;
    const FreeImageBitmap source = Ombrelic::LoadImageFile(Fixture("text.png"));
    ASSERT_TRUE(source);
    const FreeImageBitmap clean = Ombrelic::StripMetadata(source.get());
    const std::string name = out.file("text_Clear.png");
    // What stands there need not be a picture; the save replaces it without reading it as one.
    WriteBytes(name, "not an image");
    ASSERT_TRUE(SaveCleanImage(clean.get(), name));
    const std::string first = ReadBytes(name);
    ASSERT_TRUE(SaveCleanImage(clean.get(), name));
    // Equal bytes show that the first save left the bitmap as it was and that the second replaced
    // the file's contents instead of adding to them.
    EXPECT_EQ(ReadBytes(name), first);
    EXPECT_EQ(NamesIn(out.path()), std::set<std::string>{"text_Clear.png"});
}

// 16-bit grey, 48- and 64-bit colour PNGs with a text chunk are cleaned like any other PNG: the
// copy keeps their image type and pixels and carries no tag.
TEST(SaveCleanImage, SixteenBitPngsWithTextAreCleaned)
{
    for (const FREE_IMAGE_TYPE type : {FIT_UINT16, FIT_RGB16, FIT_RGBA16}) {
        SCOPED_TRACE(static_cast<int>(type));
        TempDir dir;
        const FreeImageBitmap deep(FreeImage_AllocateT(type, 9, 5));
        ASSERT_TRUE(deep);
        for (unsigned y = 0; y < 5; ++y) {
            BYTE* line = FreeImage_GetScanLine(deep.get(), static_cast<int>(y));
            // GetLine counts bytes, not pixels: 9 pixels make 18, 54 or 72 bytes for the three
            // types. Each byte gets its own value, wrapping at 256 (x = 7, y = 0 gives 259, stored
            // as 3), so the two bytes of a sample differ and a copy cut down to 8 bits would not
            // compare equal.
            for (unsigned x = 0; x < FreeImage_GetLine(deep.get()); ++x)
                line[x] = static_cast<BYTE>(x * 37 + y * 11);
        }
        ASSERT_TRUE(FreeImage_SetMetadataKeyValue(FIMD_COMMENTS, deep.get(), "Title", "Ombrelic"));
        const std::string source = dir.file("deep.png");
        ASSERT_TRUE(FreeImage_Save(FIF_PNG, deep.get(), source.c_str(), 0));
        const FreeImageBitmap loaded = Ombrelic::LoadImageFile(source);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(FreeImage_GetImageType(loaded.get()), type);
        // Shows that the title went through the file; without it, finding no tags in the copy
        // would prove nothing.
        ASSERT_GT(OmbrelicTest::TagCountInAllModels(loaded.get()), 0u);

        const FreeImageBitmap clean = Ombrelic::StripMetadata(loaded.get());
        const std::string name = Ombrelic::MakeClearFileName(dir.path().string(), source);
        ASSERT_TRUE(SaveCleanImage(clean.get(), name));
        const FreeImageBitmap readBack = Ombrelic::LoadImageFile(name);
        ASSERT_TRUE(readBack);
        EXPECT_EQ(FreeImage_GetImageType(readBack.get()), type);
        // Compared with the bitmap made above and not with the loaded one, so both trips through a
        // PNG file must keep the pixels.
        EXPECT_TRUE(OmbrelicTest::SamePixels(readBack.get(), deep.get()));
        EXPECT_EQ(OmbrelicTest::TagCountInAllModels(readBack.get()), 0u);
    }
}
