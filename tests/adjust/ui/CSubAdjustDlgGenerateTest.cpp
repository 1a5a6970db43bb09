#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <FreeImage.h>
#include <QSlider>

#include "AdjustPageTestSupport.h"
#include "BitmapCompare.h"
#include "adjust/AdjustChain.h"
#include "adjust/AdjustSettings.h"
#include "controls/CCJFlatComboBox.h"
#include "controls/KVX_CheckBoxEx.h"
#include "controls/KVX_ListCtrlEx.h"
#include "model/LoadImageFile.h"
#include "pageframe/SaveFailureText.h"

namespace AdjustPageTest
{
namespace
{

const QString kSaved = QStringLiteral("변경 이미지 저장완료!");

class Generate : public AdjustPageSavingFixture
{
  protected:
    void AddAndPick(const char* name)
    {
        AddFiles({Fixture(name)});
        ClickRow(ImageList()->GetItemCount() - 1);
        m_messages.Clear();
    }
    KVX::KVX_Control::CCJFlatComboBox* Combo(int id) const
    {
        return Control<KVX::KVX_Control::CCJFlatComboBox>(id);
    }
};

TEST_F(Generate, ByHandWritesTheChainOfTheControlsIntoTheDatedFolder)
{
    AddAndPick("plain.png");
    Slider(Adjust::kGamma)->setValue(80);
    Slider(Adjust::kBrightness)->setValue(120);
    Click(Adjust::kRotateLabel);
    Slider(Adjust::kAngle)->setValue(5);
    Combo(Adjust::kCrop)->setCurrentIndex(2);
    Click(Adjust::kFlip);
    m_messages.Clear();

    Click(Adjust::kGenerate);
    ExpectOneMessage(kSaved, QStringLiteral("Vistolan™"), Icon::None);
    const std::string written = DatedFolder() + "/plain_Adjust_Flip_.png";
    ASSERT_EQ(FilesIn(DatedFolder()), std::vector<std::string>({"plain_Adjust_Flip_.png"}));
    // Lossless: the file holds exactly the chain with the values the controls show.
    Ombrelic::AdjustControlValues values;
    values.bFlip = true;
    values.bRotate = true;
    values.nAnglePos = 5;
    values.nCropIndex = 2;
    values.nGammaPos = 80;
    values.nBrightnessPos = 120;
    const Ombrelic::SharedPicture source = m_page->Images().Picture(m_page->Images().GetAt(0));
    ASSERT_TRUE(source);
    const Ombrelic::FreeImageBitmap expected =
        Ombrelic::MakeAdjustedBitmap(source->get(), m_page->Images().GetAt(0).bMetaTag != 0,
                                     Ombrelic::AdjustSettingsFromControls(values));
    const Ombrelic::FreeImageBitmap saved = Ombrelic::LoadImageFile(written);
    EXPECT_TRUE(OmbrelicTest::SamePixels(saved.get(), expected.get()));

    // The name is taken now: the second copy carries the time.
    Click(Adjust::kGenerate);
    EXPECT_EQ(FilesIn(DatedFolder()),
              std::vector<std::string>(
                  {"plain_Adjust_Flip_.png", "plain_Adjust_Flip_" + kTimeStamp + ".png"}));
}

TEST_F(Generate, CopyOfAMarkedSourceCarriesNoMetadata)
{
    AddAndPick("exif.jpg");
    Click(Adjust::kGenerate);
    const Ombrelic::FreeImageBitmap saved =
        Ombrelic::LoadImageFile(DatedFolder() + "/exif_Adjust_.jpg");
    ASSERT_TRUE(saved);
    EXPECT_EQ(OmbrelicTest::TagCountInAllModels(saved.get()), 0u);
}

TEST_F(Generate, WithoutACurrentImageNothingIsWritten)
{
    AddFiles({Fixture("plain.png")});
    for (bool bAuto : {false, true}) {
        if (bAuto)
            Click(Adjust::kAuto);
        m_messages.Clear();
        Click(Adjust::kGenerate);
        ExpectOneMessage(QStringLiteral("선택된 항목이 없습니다"), QStringLiteral("Ombrelic"),
                         Icon::Exclamation);
    }
    EXPECT_TRUE(FilesIn(m_saveDir).empty());
}

// One automatic run: whether the flip is set first, the zero-based entry of the count list, and
// the files expected in sorted order.
struct AutoCase {
    const char* name;
    bool bFlipFirst;
    int nCountIndex;
    std::vector<std::string> files;
};

class AutoVariants : public Generate, public ::testing::WithParamInterface<AutoCase>
{
};

// The flip switched on before automatic generation disabled it still applies.
TEST_P(AutoVariants, WriteAsManyRandomCopiesAsTheCountSays)
{
    const AutoCase& c = GetParam();
    AddAndPick("plain.png");
    if (c.bFlipFirst)
        Click(Adjust::kFlip);
    Click(Adjust::kAuto);
    Combo(Adjust::kAutoCount)->setCurrentIndex(c.nCountIndex);
    m_messages.Clear();

    Click(Adjust::kGenerate);
    ExpectOneMessage(kSaved, QStringLiteral("Vistolan™"), Icon::None);
    EXPECT_EQ(FilesIn(DatedFolder()), c.files);
}

INSTANTIATE_TEST_SUITE_P(
    Page, AutoVariants,
    ::testing::Values(AutoCase{"StartingCount",
                               false,
                               2,
                               {"plain_Adjust_Auto_1.png", "plain_Adjust_Auto_2.png",
                                "plain_Adjust_Auto_3.png"}},
                      AutoCase{"FlippedPair",
                               true,
                               1,
                               {"plain_Adjust_AutoFlip_1.png", "plain_Adjust_AutoFlip_2.png"}}),
    [](const auto& param) { return std::string(param.param.name); });

// A PNG under a name whose extension names no format: it loads by its contents, but no copy can
// be written under that extension.
TEST_F(Generate, CopiesThatCannotBeWrittenAreReportedAsSuch)
{
    const std::string unnamed = m_temp.file("photo.dat");
    std::filesystem::copy_file(Fixture("plain.png").toStdString(), unnamed);
    AddFiles({QString::fromStdString(unnamed)});
    ClickRow(0);
    m_messages.Clear();
    Click(Adjust::kGenerate);
    ExpectOneMessage(QStringLiteral("변경 이미지 저장실패!"), QStringLiteral("Vistolan™"),
                     Icon::Stop);

    Click(Adjust::kAuto);
    m_messages.Clear();
    Click(Adjust::kGenerate);
    ExpectOneMessage(KVX::KVX_Frame::WithSaveFailures(kSaved, 3), QStringLiteral("Vistolan™"),
                     Icon::Exclamation);
    EXPECT_TRUE(FilesIn(DatedFolder()).empty());
}

// 16 bits a channel: the preview cannot take it and the rotation gives no bitmap.
TEST_F(Generate, ChainWithoutABitmapSaysSaveFailed)
{
    const std::string deep = m_temp.file("deep.png");
    OmbrelicTest::WriteDeepPng(deep);
    AddFiles({QString::fromStdString(deep)});
    ClickRow(0);
    EXPECT_EQ(m_messages.Texts(), std::vector<QString>({"실패"}));
    EXPECT_EQ(m_page->SelectedIndex(), 0); // current all the same
    Click(Adjust::kRotateLabel);
    m_messages.Clear();

    Click(Adjust::kGenerate);
    ExpectOneMessage(QStringLiteral("저장 실패"), QStringLiteral("Ombrelic"), Icon::Exclamation);
    EXPECT_TRUE(FilesIn(DatedFolder()).empty());
}

// Ends the test program, failing, when the page has not come back within `limit`: a click that
// never returns fails the test instead of hanging it.
class HangGuard
{
  public:
    explicit HangGuard(std::chrono::seconds limit)
        : m_watch([this, limit] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_bDone; })) {
                  std::fputs("the page did not come back: hung\n", stderr);
                  std::_Exit(EXIT_FAILURE);
              }
          })
    {
    }
    ~HangGuard()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_bDone = true;
        }
        m_done.notify_one();
        m_watch.join();
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_bDone = false;
    std::thread m_watch;
};

// A source whose title is too long for a copy's name under it: the title is cut at a character
// boundary and the copies are written, by hand and automatically.
TEST_F(Generate, ALongTitleIsCutSoTheCopiesFit)
{
    const std::string title = "x";
    std::string korean;
    for (int i = 0; i < 83; ++i)
        korean += "진";
    for (const std::string& longTitle : {std::string(245, 'a'), title + korean}) {
        const std::string source = m_temp.file(longTitle + ".png");
        std::filesystem::copy_file(Fixture("plain.png").toStdString(), source);
        AddFiles({QString::fromStdString(source)});
        ClickRow(ImageList()->GetItemCount() - 1);
        m_messages.Clear();
        {
            const HangGuard guard(std::chrono::seconds(120));
            Click(Adjust::kGenerate);
        }
        ExpectOneMessage(kSaved, QStringLiteral("Vistolan™"), Icon::None);
        Click(Adjust::kAuto);
        m_messages.Clear();
        {
            const HangGuard guard(std::chrono::seconds(120));
            Click(Adjust::kGenerate);
        }
        ExpectOneMessage(kSaved, QStringLiteral("Vistolan™"), Icon::None);
        Click(Adjust::kAuto);

        std::vector<std::string> tails = {"_Adjust_.png", "_Adjust_Auto_1.png",
                                          "_Adjust_Auto_2.png", "_Adjust_Auto_3.png"};
        for (const std::string& name : FilesIn(DatedFolder())) {
            if (name.rfind(longTitle.substr(0, 100), 0) != 0)
                continue; // the other title's
            EXPECT_LE(name.size(), 255u) << name;
            const auto tail = name.find("_Adjust_");
            ASSERT_NE(tail, std::string::npos) << name;
            EXPECT_EQ(longTitle.rfind(name.substr(0, tail), 0), 0u) << name;
            // Cut before a character, never inside one.
            EXPECT_NE(static_cast<unsigned char>(longTitle[tail]) & 0xC0u, 0x80u) << name;
            std::erase(tails, name.substr(tail));
        }
        EXPECT_TRUE(tails.empty()) << longTitle;
    }
}

} // namespace
} // namespace AdjustPageTest
