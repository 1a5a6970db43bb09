/*
 * Compares the files the program writes from a picture decoded in the sandbox with those it writes
 * from the same picture decoded in process, byte for byte. Sources lists the inputs, some read
 * from fixtures and some built in memory with palettes, transparency, profiles, resolution or
 * 16-bit samples. Each is written to a file and decoded both ways, and both results then pass
 * through the same two routes, the clean copy and the adjusted variant. A refused save becomes the
 * text "not saved", so that refusals can be compared like files.
 */
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "DecoderTestSupport.h"
#include "TestDecoder.h"
#include "TestFiles.h"
#include "adjust/AdjustGenerate.h"
#include "decoder/InProcessDecoder.h"
#include "decoder/SandboxDecoder.h"
#include "imageio/SaveCleanImage.h"
#include "imageio/StripMetadata.h"

using Ombrelic::DecodedImage;
using Ombrelic::FreeImageBitmap;
using OmbrelicTest::Fixture;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using OmbrelicTest::WriteBytes;

namespace
{

// Pictures with every property a JPEG or PNG writer puts into a file.
FreeImageBitmap Noise(unsigned width, unsigned height, unsigned bpp,
                      FREE_IMAGE_TYPE type = FIT_BITMAP)
{
    FreeImageBitmap bitmap(FreeImage_AllocateT(type, static_cast<int>(width),
                                               static_cast<int>(height), static_cast<int>(bpp)));
    // The fixed seed makes the picture the same on each run, so a failure can be repeated.
    std::uint32_t state = 12345;
    for (unsigned y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y));
        // FreeImage_GetLine is the length of a line in bytes without its padding, so the same loop
        // fills 8-bit and 48-bit pictures alike.
        for (unsigned x = 0; x < FreeImage_GetLine(bitmap.get()); ++x) {
            state = state * 214013u + 2531011u;
            // The shift keeps the top four bits of the state, 0 to 15, so the noise touches just
            // the low half of a smooth slope. For the first byte the state becomes 2644521496,
            // whose top bits are 9, and 0 ^ 9 gives 9.
            line[x] = static_cast<BYTE>((x * 7 + y * 3) ^ (state >> 28));
        }
    }
    return bitmap;
}

// A small but well-formed RGB display profile (header and an empty tag table), which the PNG
// library accepts.
void AddIcc(FIBITMAP* bitmap)
{
    // An ICC header is 128 bytes, and the four zero bytes after it are the tag count.
    std::string profile(132, '\0');
    auto put = [&profile](std::size_t at, const char* text) { std::memcpy(&profile[at], text, 4); };
    auto number = [&profile](std::size_t at, std::uint32_t value) {
        // ICC numbers are stored with the highest byte first: 132 becomes 00 00 00 84 in
        // hexadecimal.
        for (std::size_t i = 0; i < 4; ++i)
            profile[at + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    // The profile states its own length here, so this has to change together with the size of the
    // string above.
    number(0, 132);
    number(8, 0x02100000);
    put(12, "mntr");
    put(16, "RGB ");
    put(20, "XYZ ");
    put(36, "acsp");
    number(68, 0x0000F6D6); // D50
    number(72, 0x00010000);
    number(76, 0x0000D32D);
    FreeImage_CreateICCProfile(bitmap, profile.data(), static_cast<long>(profile.size()));
}

// The name also supplies the extension of the file that is written. The bytes come from a
// function, so a large picture is built only when its turn comes.
struct Source {
    const char* name;
    std::function<std::string()> bytes;
};

std::vector<Source> Sources()
{
    std::vector<Source> sources;
    for (const char* fixture :
         {"exif.jpg", "gps.jpg", "iptc.jpg", "xmp.jpg", "plain.png", "text.png", "palette.png"})
        sources.push_back({fixture, [fixture] { return ReadBytes(Fixture(fixture)); }});
    sources.push_back({"palette-transparency.png", [] {
                           FreeImageBitmap bitmap = Noise(70, 50, 8);
                           RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
                           for (int i = 0; i < 256; ++i)
                               palette[i] = {BYTE(i), BYTE(255 - i), BYTE(i * 3), 0};
                           BYTE table[5] = {0, 64, 128, 192, 255};
                           // Just the first five palette entries get an alpha value, running from
                           // fully clear to opaque.
                           FreeImage_SetTransparencyTable(bitmap.get(), table, 5);
                           RGBQUAD background{10, 20, 30, 0};
                           FreeImage_SetBackgroundColor(bitmap.get(), &background);
                           return DecoderTest::Encode(bitmap.get(), FIF_PNG);
                       }});
    sources.push_back({"rgba-icc-dpi.png", [] {
                           FreeImageBitmap bitmap = Noise(64, 40, 32);
                           AddIcc(bitmap.get());
                           // 11811 dots per metre are 300 dots per inch.
                           FreeImage_SetDotsPerMeterX(bitmap.get(), 11811);
                           FreeImage_SetDotsPerMeterY(bitmap.get(), 11811);
                           return DecoderTest::Encode(bitmap.get(), FIF_PNG);
                       }});
    sources.push_back({"rgb16.png", [] {
                           FreeImageBitmap bitmap = Noise(33, 21, 48, FIT_RGB16);
                           return DecoderTest::Encode(bitmap.get(), FIF_PNG);
                       }});
    sources.push_back({"grey16.png", [] {
                           FreeImageBitmap bitmap = Noise(33, 21, 16, FIT_UINT16);
                           return DecoderTest::Encode(bitmap.get(), FIF_PNG);
                       }});
    sources.push_back({"camera-icc.jpg", [] {
                           FreeImageBitmap bitmap = Noise(1600, 1200, 24);
                           AddIcc(bitmap.get());
                           return DecoderTest::Encode(bitmap.get(), FIF_JPEG, 90);
                       }});
    return sources;
}

std::string CleanCopy(const DecodedImage& image, const TempDir& dir, const std::string& name)
{
    const FreeImageBitmap copy = Ombrelic::StripMetadata(image.bitmap.get());
    EXPECT_TRUE(copy);
    const std::string path = dir.file(name);
    if (!Ombrelic::SaveCleanImage(copy.get(), path))
        return "not saved";
    return ReadBytes(path);
}

std::string VariantCopy(const DecodedImage& image, const std::string& path, const TempDir& dir)
{
    Ombrelic::_IMAGELIST record;
    record.strFilePath = path;
    // Without a slash rfind gives npos, and adding 1 wraps to 0, which keeps the whole path as the
    // name.
    record.strFileName = path.substr(path.rfind('/') + 1);
    record.bMetaTag = image.bMetaTag;
    Ombrelic::AdjustSettings settings;
    settings.bFlip = true;
    settings.bRotate = true;
    settings.dAngle = 7;
    settings.nCrop = 3;
    settings.dGamma = 1.4;
    settings.dBrightness = 10;
    settings.dContrast = -20;
    const Ombrelic::AdjustGenerateResult result =
        Ombrelic::GenerateAdjustedCopy(record, image.bitmap.get(), settings, dir.path().string());
    if (result.outcome != Ombrelic::AdjustCopyOutcome::Saved)
        return "not saved";
    std::string bytes;
    // The name of the saved file is chosen by GenerateAdjustedCopy, so the folder is searched for
    // it. This needs a folder of its own for each call: with several files in it, whichever came
    // last would be returned.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (entry.is_regular_file())
            bytes = ReadBytes(entry.path().string());
    }
    return bytes;
}

} // namespace

TEST(SandboxOutputs, CleanAndVariantCopiesAreByteForByteThoseOfTheInProcessPath)
{
    Ombrelic::SandboxDecoder sandbox(OmbrelicTest::HelperOptions());
    Ombrelic::InProcessDecoder reference;
    for (const Source& source : Sources()) {
        SCOPED_TRACE(source.name);
        TempDir in;
        const std::string path = in.file(source.name);
        WriteBytes(path, source.bytes());
        const std::optional<DecodedImage> expected = reference.DecodeFile(path);
        const std::optional<DecodedImage> got = sandbox.DecodeFile(path);
        ASSERT_TRUE(expected && got);

        // Two folders let both copies have the same name without one overwriting the other.
        TempDir a, b;
        const std::string name = "clean" + path.substr(path.rfind('.'));
        const std::string wanted = CleanCopy(*expected, a, name);
        // 16-bit pictures are cleaned like the others; the variant's rotation takes only
        // ordinary bitmaps, so their rotated variants are refused: the same refusal either way.
        const bool deep = FreeImage_GetImageType(expected->bitmap.get()) != FIT_BITMAP;
        // Two failed saves would compare equal below, so the reference copy must first be a real
        // file.
        EXPECT_NE(wanted, "not saved");
        // Compared inside EXPECT_TRUE so that a failure does not print two whole pictures.
        EXPECT_TRUE(wanted == CleanCopy(*got, b, name));

        TempDir va, vb;
        const std::string variant = VariantCopy(*expected, path, va);
        // Ties the refusal to the picture's type in both directions: a deep picture must be
        // refused and an ordinary one must be saved.
        EXPECT_EQ(variant == "not saved", deep);
        EXPECT_TRUE(variant == VariantCopy(*got, path, vb));
    }
}
