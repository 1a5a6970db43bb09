#include <filesystem>
#include <string>
#include <vector>

#include "AdjustPageTestSupport.h"
#include "BitmapCompare.h"
#include "adjust/AdjustChain.h"
#include "adjust/AdjustRandom.h"
#include "controls/CCJFlatComboBox.h"
#include "model/LoadImageFile.h"
#include "pageframe/SaveFailureText.h"

namespace AdjustPageTest
{
namespace
{

using Batch = AdjustPageSavingFixture;

// Used as a prefix as well as a full text, since a count of failed copies may follow it.
const QString kCompletion = QStringLiteral("전체이미지에 대한 변경생성 작업이 완료 되었습니다");

TEST_F(Batch, CopiesThatCannotBeWrittenAreCountedInTheBox)
{
    // A PNG under a name whose extension names no format: no copy can be written.
    const std::string unnamed = m_temp.file("photo.dat");
    std::filesystem::copy_file(Fixture("plain.png").toStdString(), unnamed);
    AddFiles({QString::fromStdString(unnamed), Fixture("plain.png")});
    Control<KVX::KVX_Control::CCJFlatComboBox>(Adjust::kBatchCount)->setCurrentIndex(1);
    m_messages.Clear();

    Click(Adjust::kGenerateAll);
    ASSERT_TRUE(WaitForRunEnd());
    ExpectOneMessage(KVX::KVX_Frame::WithSaveFailures(kCompletion, 2), QStringLiteral("Vistolan™"),
                     Icon::Exclamation);
    EXPECT_EQ(FilesIn(DatedFolder()),
              std::vector<std::string>({"plain_Adjust_Auto1.png", "plain_Adjust_Auto2.png"}));
}

// A source whose title is too long for a copy's name under it: the batch ends, its copies under
// the title cut at a character boundary, and the box counts no failure.
TEST_F(Batch, ALongTitleIsCutSoTheCopiesFit)
{
    std::string title = "x";
    for (int i = 0; i < 83; ++i)
        title += "진";
    const std::string source = m_temp.file(title + ".png");
    std::filesystem::copy_file(Fixture("plain.png").toStdString(), source);
    AddFiles({QString::fromStdString(source)});
    Control<KVX::KVX_Control::CCJFlatComboBox>(Adjust::kBatchCount)->setCurrentIndex(1);
    m_messages.Clear();

    Click(Adjust::kGenerateAll);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(m_messages.Texts(), std::vector<QString>({kCompletion}));
    // 1 + 3 * 79 bytes of the title: the most whole characters before "_Adjust_AutoK.png".
    const std::string kept = title.substr(0, 1 + 3 * 79);
    EXPECT_EQ(FilesIn(DatedFolder()),
              std::vector<std::string>({kept + "_Adjust_Auto1.png", kept + "_Adjust_Auto2.png"}));
}

// The worker reads the switches as the check boxes last said: with "좌우전환" on, the copy is the
// flipped chain with the batch's first draws for the test's clock.
TEST_F(Batch, SwitchesOfTheCheckBoxesReachTheWorker)
{
    AddFiles({Fixture("plain.png")});
    Control<KVX::KVX_Control::CCJFlatComboBox>(Adjust::kBatchCount)->setCurrentIndex(0);
    Click(Adjust::kBatchFlip);
    Click(Adjust::kGenerateAll);
    ASSERT_TRUE(WaitForRunEnd());

    Ombrelic::AdjustRandom random(Ombrelic::SeedFromTime(OmbrelicTest::TestMoment()));
    const Ombrelic::AdjustDraw draw = Ombrelic::DrawBatchVariant(random, false);
    const Ombrelic::SharedPicture source = m_page->Images().Picture(m_page->Images().GetAt(0));
    ASSERT_TRUE(source);
    auto copy = [&](bool bFlip) {
        const Ombrelic::FreeImageBitmap working =
            Ombrelic::FlipAndRotate(Ombrelic::CopyWholeBitmap(source->get()), bFlip, false, 0.0);
        Ombrelic::FreeImageBitmap cropped = Ombrelic::CropBitmap(working.get(), draw.nCrop);
        Ombrelic::ToneBitmap(cropped.get(), draw.dGamma, draw.dBrightness, draw.dContrast);
        return cropped;
    };
    const Ombrelic::FreeImageBitmap written =
        Ombrelic::LoadImageFile(DatedFolder() + "/plain_Adjust_Auto1.png");
    EXPECT_TRUE(OmbrelicTest::SamePixels(written.get(), copy(true).get()));
    EXPECT_FALSE(OmbrelicTest::SamePixels(written.get(), copy(false).get()));
}

} // namespace
} // namespace AdjustPageTest
