/*
 * Lets the page delete the metadata of camera-sized JPEGs and an edited PNG, then checks that each
 * copy has lost its metadata and nothing else it could keep. A CopyCase gives the picture and how
 * close its copy must come; SourceOf writes the picture on first use and CopyOf tells where the
 * page should save the copy. One test works on the current image, once for each case, and another
 * on the whole list in one run. Both end in ExpectFaithfulCopy, which reads the finished file from
 * disk.
 */
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <turbojpeg.h>

#include "BitmapCompare.h"
#include "CameraPicture.h"
#include "MetaPageTestSupport.h"
#include "imageio/StrippedFile.h"
#include "model/LoadImageFile.h"

namespace MetaPageTest
{
namespace
{

using namespace std::chrono_literals;
using Ombrelic::FreeImageBitmap;
using OmbrelicTest::ReadBytes;

// What a faithful copy of the source is.
enum class Faithful {
    SameData,    // the source's compressed data, decoding to its very pixels
    PerfectTurn, // TurboJPEG's perfect transform of the source's compressed data
    Upright,     // the picture turned upright (no perfect transform fits its size)
    SameChunks,  // the PNG's pixels and every chunk that is not metadata, byte for byte
};

// Chooses how the source is made, which walker reads it and which comparison its copy must pass.
struct CopyCase {
    const char* source; // file name of the source, made once for every test
    unsigned width;
    unsigned height;
    // The EXIF value for a JPEG: 1 is upright, 6 needs a quarter turn clockwise. EXIF has no 0,
    // which leaves it free to mark the PNG.
    int orientation; // 0: a PNG
    Faithful faithful;
};

// A perfect turn needs sides that divide into whole blocks. With blocks of 16 pixels, 4032 and
// 3024 give 252 and 189, but 3000 gives 187.5, so android.jpg has to be turned another way
// although its orientation is the same as that of phone.jpg.
const CopyCase kCopyCases[] = {
    {"camera.jpg", 4000, 3000, 1, Faithful::SameData},
    {"phone.jpg", 4032, 3024, 6, Faithful::PerfectTurn},
    {"android.jpg", 4000, 3000, 6, Faithful::Upright},
    {"edited.png", 640, 480, 0, Faithful::SameChunks},
};

// The sources of every case, written once into a folder of their own.
const std::string& SourceOf(const CopyCase& c)
{
    // Static, so the large pictures are encoded once and serve all tests of the process. Tests
    // must only read them.
    static OmbrelicTest::TempDir folder;
    static std::map<std::string, std::string> paths;
    // The file name is the key: a second case with the same name would get the first one's
    // picture, whatever its size or orientation.
    auto [place, bNew] = paths.try_emplace(c.source, folder.file(c.source));
    if (bNew)
        OmbrelicTest::WriteBytes(place->second,
                                 c.orientation == 0
                                     ? OmbrelicTest::EditorPng(c.width, c.height)
                                     : OmbrelicTest::CameraJpeg(c.width, c.height, c.orientation));
    // Adding to a std::map does not move its entries, so references returned earlier stay valid.
    return place->second;
}

// Spells the naming rule out instead of asking the program for it, so a wrong name shows up as a
// missing file: phone.jpg becomes phone_Clear.jpg in the save folder.
std::string CopyOf(const std::string& saveDir, const CopyCase& c)
{
    const std::filesystem::path source(c.source);
    return saveDir + "/" + source.stem().string() + "_Clear" + source.extension().string();
}

// TurboJPEG's perfect transform of a JPEG a quarter turn clockwise (EXIF Orientation 6).
std::string PerfectQuarterTurn(const std::string& jpeg)
{
    const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitTransform(), tjDestroy);
    tjtransform transform{};
    transform.op = TJXOP_ROT90;
    // Makes the transform fail when the size does not fit, where it would otherwise leave blocks
    // at the edge unturned. The failure comes out as an empty string, which the caller checks.
    transform.options = TJXOPT_PERFECT;
    // Left null so that TurboJPEG allocates the output itself; such a buffer must be released with
    // tjFree.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int result =
        tjTransform(handle.get(), reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(),
                    1, &out, &size, &transform, 0);
    const std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(out, tjFree);
    return result == 0 && out != nullptr ? std::string(reinterpret_cast<char*>(out), size)
                                         : std::string();
}

// Peak signal-to-noise ratio of two 24-bit bitmaps of one size, in dB.
double Psnr(FIBITMAP* a, FIBITMAP* b)
{
    double squares = 0;
    // Three bytes for each pixel. The padding at the end of a scan line is left out, as its bytes
    // are no part of the picture.
    const unsigned line = FreeImage_GetWidth(a) * 3;
    for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y) {
        const BYTE* pa = FreeImage_GetScanLine(a, static_cast<int>(y));
        const BYTE* pb = FreeImage_GetScanLine(b, static_cast<int>(y));
        for (unsigned i = 0; i < line; ++i)
            squares += (pa[i] - pb[i]) * (pa[i] - pb[i]);
    }
    const double mse =
        squares / (static_cast<double>(line) * static_cast<double>(FreeImage_GetHeight(a)));
    // Equal pictures have no error and would divide by zero, so they get a fixed high value. A
    // mean squared error of 1 gives about 48 dB, and one of 65 gives about 30 dB.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The copy carries no metadata, read back with FreeImage and with our walker, and is faithful
// to its source as the case says.
void ExpectFaithfulCopy(const CopyCase& c, const std::string& copyPath,
                        Ombrelic::ImageDecoder& decoder)
{
    SCOPED_TRACE(c.source);
    const std::string source = ReadBytes(SourceOf(c));
    const std::string copy = ReadBytes(copyPath);
    const FreeImageBitmap copyPixels = Ombrelic::LoadImageFile(copyPath);
    ASSERT_TRUE(copyPixels);
    EXPECT_EQ(OmbrelicTest::TagCountInAllModels(copyPixels.get()), 0u);
    const std::optional<Ombrelic::StrippedPieces> walked =
        c.orientation == 0 ? Ombrelic::StripPngPieces(copy) : Ombrelic::StripJpegPieces(copy);
    ASSERT_TRUE(walked);
    // Stripping the copy once more must find nothing left to drop.
    EXPECT_EQ(walked->nDropped, 0u);
    // A plain search of the bytes also finds metadata that neither FreeImage nor the walker
    // recognises as such.
    for (const char* mark : {"Exif", "http://ns.adobe.com/xap/", "Photoshop 3.0", "Kim Minji",
                             "Shot on a test camera"})
        EXPECT_EQ(copy.find(mark), std::string::npos) << mark;

    switch (c.faithful) {
    case Faithful::SameData: {
        // Compared whole, not printed: megabytes of compressed data.
        EXPECT_TRUE(OmbrelicTest::JpegScanData(copy) == OmbrelicTest::JpegScanData(source));
        // The colour profile is needed to show the colours properly, so it must survive although
        // the other application data goes.
        EXPECT_NE(copy.find("ICC_PROFILE"), std::string::npos);
        const FreeImageBitmap sourcePixels = Ombrelic::LoadImageFile(SourceOf(c));
        EXPECT_TRUE(OmbrelicTest::SamePixels(copyPixels.get(), sourcePixels.get()));
        break;
    }
    case Faithful::PerfectTurn: {
        // The expected turn starts from the stripped source, and only the compressed scan data is
        // compared, so differences in the headers do not count.
        const std::optional<Ombrelic::StrippedFile> stripped = Ombrelic::StripJpegMetadata(source);
        ASSERT_TRUE(stripped);
        const std::string turned = PerfectQuarterTurn(stripped->bytes);
        ASSERT_FALSE(turned.empty());
        EXPECT_TRUE(OmbrelicTest::JpegScanData(copy) == OmbrelicTest::JpegScanData(turned));
        OmbrelicTest::TempDir dir;
        OmbrelicTest::WriteBytes(dir.file("turned.jpg"), turned);
        const FreeImageBitmap turnedPixels = Ombrelic::LoadImageFile(dir.file("turned.jpg"));
        EXPECT_TRUE(OmbrelicTest::SamePixels(copyPixels.get(), turnedPixels.get()));
        break;
    }
    case Faithful::Upright: {
        // How close the copy comes is the turn's own business; here only that it is upright.
        const std::optional<Ombrelic::DecodedImage> upright = decoder.DecodeFile(SourceOf(c));
        ASSERT_TRUE(upright);
        // A quarter turn swaps the sides: 4000 by 3000 becomes 3000 by 4000. A wrong size must end
        // the check here, since Psnr reads both bitmaps by the size of the first.
        ASSERT_EQ(FreeImage_GetWidth(copyPixels.get()), c.height);
        ASSERT_EQ(FreeImage_GetHeight(copyPixels.get()), c.width);
        EXPECT_GT(Psnr(copyPixels.get(), upright->bitmap.get()), 30.0);
        break;
    }
    case Faithful::SameChunks: {
        std::vector<std::string> kept;
        for (const std::string& chunk : OmbrelicTest::PngChunks(source)) {
            // A PNG chunk begins with four bytes of length, and its type is the next four.
            if (!Ombrelic::IsPngMetadataChunk(std::string_view(chunk).substr(4, 4)))
                kept.push_back(chunk);
        }
        // The source must hold at least five metadata chunks, or the comparison below would show
        // little.
        ASSERT_GT(OmbrelicTest::PngChunks(source).size(), kept.size() + 4);
        const auto types = [](const std::vector<std::string>& chunks) {
            std::string joined;
            for (const std::string& chunk : chunks)
                joined += chunk.substr(4, 4) + " ";
            return joined;
        };
        // The types are compared first because they make a short, readable message; the whole
        // chunks after them are not printed.
        EXPECT_EQ(types(OmbrelicTest::PngChunks(copy)), types(kept));
        EXPECT_TRUE(OmbrelicTest::PngChunks(copy) == kept);
        EXPECT_NE(copy.find("iCCP"), std::string::npos);
        const FreeImageBitmap sourcePixels = Ombrelic::LoadImageFile(SourceOf(c));
        EXPECT_TRUE(OmbrelicTest::SamePixels(copyPixels.get(), sourcePixels.get()));
        break;
    }
    }
}

class FaithfulCopy : public MetaPageFixture, public ::testing::WithParamInterface<CopyCase>
{
  protected:
    FaithfulCopy() { PickSaveFolder(m_saveDir); }
};

// The sources carry what the copies must leave out.
TEST(CameraPictures, CarryEveryKindOfMetadata)
{
    for (const CopyCase& c : kCopyCases) {
        SCOPED_TRACE(c.source);
        const FreeImageBitmap source = Ombrelic::LoadImageFile(SourceOf(c));
        ASSERT_TRUE(source);
        // FreeImage's models are checked for the JPEGs only; the PNG is judged by the number of
        // chunks its walker drops.
        if (c.orientation != 0) {
            for (FREE_IMAGE_MDMODEL model : {FIMD_EXIF_MAIN, FIMD_XMP, FIMD_IPTC, FIMD_COMMENTS})
                EXPECT_GT(FreeImage_GetMetadataCount(model, source.get()), 0u) << model;
        }
        const std::string bytes = ReadBytes(SourceOf(c));
        const std::optional<Ombrelic::StrippedPieces> walked =
            c.orientation == 0 ? Ombrelic::StripPngPieces(bytes) : Ombrelic::StripJpegPieces(bytes);
        ASSERT_TRUE(walked);
        EXPECT_GE(walked->nDropped, c.orientation == 0 ? 5u : 4u);
    }
}

TEST_P(FaithfulCopy, OfTheCurrentImage)
{
    const CopyCase& c = GetParam();
    AddFiles({QString::fromStdString(SourceOf(c))});
    // The button works on the current image, so the row is chosen first.
    ClickRow(0);

    Click(Meta::kDeleteMetaTag);

    EXPECT_EQ(m_messages.Texts(),
              std::vector<QString>({QStringLiteral("메타태그삭제 이미지 저장완료!")}));
    ExpectFaithfulCopy(c, CopyOf(m_saveDir, c), m_decoder);
}

INSTANTIATE_TEST_SUITE_P(Page, FaithfulCopy, ::testing::ValuesIn(kCopyCases),
                         [](const auto& param) {
                             // Test names may not hold a dot, so the extension is dropped:
                             // camera.jpg gives the name camera.
                             return std::filesystem::path(param.param.source).stem().string();
                         });

using FaithfulCopies = MetaPageFixture;

TEST_F(FaithfulCopies, OfTheWholeList)
{
    PickSaveFolder(m_saveDir);
    // Takes out the run's pauses, which would only make the test slower.
    m_page->SetMetaTagDeleteWaits({0ms, 0ms});
    QStringList sources;
    for (const CopyCase& c : kCopyCases)
        sources << QString::fromStdString(SourceOf(c));
    AddFiles(sources);

    Click(Meta::kDeleteAllMetaTags);
    // The click only starts the run. The messages and files may be looked at once it has ended,
    // and if it does not end the test stops here.
    ASSERT_TRUE(WaitForRunEnd());

    ExpectOneMessage(QStringLiteral("메타태그 삭제 작업이 완료 되었습니다"),
                     QStringLiteral("Ombrelic™"), Icon::None);
    // One file for each source: nothing was skipped, and nothing extra was left in the folder.
    EXPECT_EQ(FilesIn(m_saveDir).size(), std::size(kCopyCases));
    for (const CopyCase& c : kCopyCases)
        ExpectFaithfulCopy(c, CopyOf(m_saveDir, c), m_decoder);
}

} // namespace
} // namespace MetaPageTest
