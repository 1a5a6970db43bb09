#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "OrientedPicture.h"
#include "TestFiles.h"
#include "cli/CleanCommand.h"
#include "decoder/InProcessDecoder.h"

using Ombrelic::CopyNameLedger;
using Ombrelic::DecodedImage;
using Ombrelic::Cli::CleanFile;
using Ombrelic::Cli::CleanStatus;
using OmbrelicTest::Fixture;
using OmbrelicTest::NamesIn;
using OmbrelicTest::TempDir;

namespace
{

// Makes the decoded copy as the helper does, and answers the read-back of the copy as told:
// with a picture still marked as carrying metadata, or with nothing.
class ReReadDecoder : public Ombrelic::ImageDecoder
{
  public:
    explicit ReReadDecoder(bool bGivesMarkedPicture) : m_bGivesMarkedPicture(bGivesMarkedPicture) {}

    std::optional<Ombrelic::FileCopy> ReencodeWithoutMetadata(const std::string& path,
                                                              FREE_IMAGE_FORMAT format) override
    {
        return m_real.ReencodeWithoutMetadata(path, format);
    }
    std::optional<DecodedImage> DecodeFile(const std::string& path) override
    {
        std::optional<DecodedImage> image = m_real.DecodeFile(path);
        if (!m_bGivesMarkedPicture || !image)
            return std::nullopt;
        image->bMetaTag = 1;
        return image;
    }
    std::optional<DecodedImage> DecodeBytes(std::string_view bytes) override
    {
        return m_real.DecodeBytes(bytes);
    }

  private:
    Ombrelic::InProcessDecoder m_real;
    bool m_bGivesMarkedPicture;
};

} // namespace

// The decoded copies (--reencode).
TEST(CleanFile, ACopyThatFailsVerificationIsTakenBack)
{
    const struct {
        bool bGivesMarkedPicture;
        std::string reason;
    } cases[] = {
        {true, "verification failed: the copy still carries metadata (copy removed)"},
        {false, "verification failed: the copy could not be read back (copy removed)"},
    };
    for (const auto& c : cases) {
        TempDir out;
        // A good copy from an earlier run stays as it was: the new copy is read back before it
        // takes the name.
        OmbrelicTest::WriteBytes(out.file("exif_Clear.jpg"), "earlier copy");
        ReReadDecoder decoder(c.bGivesMarkedPicture);
        const std::string source = Fixture("exif.jpg");
        CopyNameLedger names({source});
        const auto result = CleanFile(source, out.path().string(), names, decoder, true, true);
        EXPECT_EQ(result.status, CleanStatus::Refused);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(result.verified, false);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(NamesIn(out.path()), std::set<std::string>{"exif_Clear.jpg"});
        EXPECT_EQ(OmbrelicTest::ReadBytes(out.file("exif_Clear.jpg")), "earlier copy");
        EXPECT_EQ(Ombrelic::Cli::CleanResultLine(result), "refused: " + source + ": " + c.reason);
    }
}

TEST(CleanFile, WithoutVerifyTheCopyIsNotReadBack)
{
    TempDir out;
    ReReadDecoder decoder(true);
    const std::string source = Fixture("exif.jpg");
    CopyNameLedger names({source});
    const auto result = CleanFile(source, out.path().string(), names, decoder, false, true);
    EXPECT_EQ(result.status, CleanStatus::Cleaned);
    EXPECT_FALSE(result.verified.has_value());
    EXPECT_EQ(NamesIn(out.path()), std::set<std::string>{"exif_Clear.jpg"});
}

namespace
{

// Lossless copies: the first request gives the copy of the source as told (the source's own
// bytes with a made-up mark, or another picture's), the read-back says whether metadata is left.
class LosslessCopyDecoder : public Ombrelic::ImageDecoder
{
  public:
    LosslessCopyDecoder(std::string copyBytes, unsigned nDroppedOnReadBack)
        : m_copyBytes(std::move(copyBytes)), m_nDroppedOnReadBack(nDroppedOnReadBack)
    {
    }

    std::optional<Ombrelic::FileCopy> CopyWithoutMetadata(const std::string& path) override
    {
        const std::optional<DecodedImage> image = m_real.DecodeFile(path);
        if (!image)
            return std::nullopt;
        Ombrelic::FileCopy copy;
        copy.width = FreeImage_GetWidth(image->bitmap.get());
        copy.height = FreeImage_GetHeight(image->bitmap.get());
        if (m_nCalls++ == 0) {
            copy.bMetaTag = 1;
            copy.bytes = m_copyBytes;
        } else {
            copy.nDropped = m_nDroppedOnReadBack;
        }
        return copy;
    }
    std::optional<DecodedImage> DecodeFile(const std::string& path) override
    {
        std::optional<DecodedImage> image = m_real.DecodeFile(path);
        if (image)
            image->bMetaTag = 0; // the read-back's mark comes from the copy request
        return image;
    }
    std::optional<Ombrelic::FileCopy> ReencodeWithoutMetadata(const std::string& path,
                                                              FREE_IMAGE_FORMAT format) override
    {
        return m_real.ReencodeWithoutMetadata(path, format);
    }
    std::optional<DecodedImage> DecodeBytes(std::string_view bytes) override
    {
        return m_real.DecodeBytes(bytes);
    }

  private:
    Ombrelic::InProcessDecoder m_real;
    std::string m_copyBytes;
    unsigned m_nDroppedOnReadBack;
    int m_nCalls = 0;
};

} // namespace

// A lossless copy is taken back when a metadata segment is left in it or when its pixels are
// not the source's; one that passes takes its name.
TEST(CleanFile, ALosslessCopyIsCheckedSegmentsAndPixels)
{
    const std::string source = Fixture("exif.jpg");
    const std::string own = OmbrelicTest::ReadBytes(source);
    // Another picture of the same size.
    const Ombrelic::FreeImageBitmap blocks = OmbrelicTest::BlockPicture(64, 48);
    std::string otherBytes;
    {
        FIMEMORY* memory = FreeImage_OpenMemory();
        BYTE* data = nullptr;
        DWORD size = 0;
        if (FreeImage_SaveToMemory(FIF_JPEG, blocks.get(), memory, 0) &&
            FreeImage_AcquireMemory(memory, &data, &size))
            otherBytes.assign(reinterpret_cast<const char*>(data), size);
        FreeImage_CloseMemory(memory);
    }
    ASSERT_FALSE(otherBytes.empty());
    const struct {
        std::string copyBytes;
        unsigned nDroppedOnReadBack;
        std::string reason; // empty: verified
    } cases[] = {
        {own, 0, ""},
        {own, 1, "verification failed: the copy still carries metadata (copy removed)"},
        {otherBytes, 0,
         "verification failed: the copy's pixels are not the source's (copy removed)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        TempDir out;
        LosslessCopyDecoder decoder(c.copyBytes, c.nDroppedOnReadBack);
        CopyNameLedger names({source});
        const auto result = CleanFile(source, out.path().string(), names, decoder, true);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(result.verified, c.reason.empty());
        EXPECT_EQ(result.status, c.reason.empty() ? CleanStatus::Cleaned : CleanStatus::Refused);
        EXPECT_EQ(NamesIn(out.path()), c.reason.empty() ? std::set<std::string>{"exif_Clear.jpg"}
                                                        : std::set<std::string>{});
    }
}
