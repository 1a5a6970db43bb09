#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "cli/CleanCommand.h"
#include "decoder/InProcessDecoder.h"

using Ombrelic::DecodedImage;
using Ombrelic::Cli::CleanFile;
using Ombrelic::Cli::CleanStatus;
using Ombrelic::CopyNameLedger;
using OmbrelicTest::Fixture;
using OmbrelicTest::NamesIn;
using OmbrelicTest::TempDir;

namespace
{

// Decodes the first file as the helper does, and answers every later request (the re-read of
// the copy) as told: with a picture still marked as carrying metadata, or with nothing.
class ReReadDecoder : public Ombrelic::ImageDecoder
{
  public:
    explicit ReReadDecoder(bool bGivesMarkedPicture) : m_bGivesMarkedPicture(bGivesMarkedPicture) {}

    std::optional<DecodedImage> DecodeFile(const std::string& path) override
    {
        std::optional<DecodedImage> image = m_real.DecodeFile(path);
        if (m_nCalls++ == 0)
            return image;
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
    int m_nCalls = 0;
};

} // namespace

// The metadata page's copies (--reencode).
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
