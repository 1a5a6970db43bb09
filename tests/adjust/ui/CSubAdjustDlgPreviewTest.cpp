#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <FreeImage.h>
#include <QSlider>

#include "AdjustPageTestSupport.h"
#include "adjust/AdjustPreviewRenderer.h"
#include "adjust/AdjustSettings.h"
#include "controls/KVX_ListCtrlEx.h"
#include "preview/CPreViewWnd.h"

namespace AdjustPageTest
{
namespace
{

// What the preview box shows for the current record with these values, made apart from the
// page: the same renderer on the box's size, drawn by a box of the same size.
class PreviewFollows : public AdjustPageFixture
{
  protected:
    PreviewFollows()
    {
        AddFiles({Fixture("plain.png"), Fixture("exif.jpg")});
        ClickRow(0);
    }

    QImage Expected(const Ombrelic::AdjustControlValues* values, bool bPlainFlip = false) const
    {
        const QSize box = m_page->Preview()->size();
        Ombrelic::AdjustPreviewRenderer renderer(box.width(), box.height());
        const Ombrelic::SharedPicture source =
            m_page->Images().Picture(m_page->Images().GetAt(m_page->SelectedIndex()));
        EXPECT_TRUE(source && renderer.SetSource(source->get()));
        const Ombrelic::FreeImageBitmap shown =
            values ? renderer.Render(Ombrelic::AdjustSettingsFromControls(*values))
                   : renderer.RenderPlain(bPlainFlip);
        CPreViewWnd other;
        other.resize(box);
        EXPECT_TRUE(other.SetImage(FreeImage_GetInfo(shown.get()), FreeImage_GetBits(shown.get())));
        return other.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(PreviewFollows, SlidersRenderTheChainWithTheLatestValues)
{
    const QImage plain = PreviewImage();
    EXPECT_EQ(plain, Expected(nullptr));

    // A burst of notifications before the page gets to render: the latest values are shown.
    Click(1030); // rotation on
    for (int step : {110, 130, 160})
        Slider(1039)->setValue(step);
    Slider(1038)->setValue(70);
    Slider(1045)->setValue(25);
    Settle();
    Ombrelic::AdjustControlValues values;
    values.bRotate = true;
    values.nAnglePos = 25;
    values.nGammaPos = 70;
    values.nBrightnessPos = 160;
    const QImage moved = PreviewImage();
    EXPECT_NE(moved, plain);
    EXPECT_EQ(moved, Expected(&values));

    // Another row shows as it is, whatever the sliders say.
    ClickRow(1);
    Settle();
    EXPECT_EQ(PreviewImage(), Expected(nullptr));
}

TEST_F(PreviewFollows, FlipShowsTheFlippedImageUntilASliderMovedAndTheWholeChainAfter)
{
    Click(1044);
    Settle();
    EXPECT_EQ(PreviewImage(), Expected(nullptr, true));

    Slider(1040)->setValue(150);
    Settle();
    Click(1044); // flip off again: the whole chain
    Settle();
    Ombrelic::AdjustControlValues values;
    values.nContrastPos = 150;
    EXPECT_EQ(PreviewImage(), Expected(&values));
    Click(1044);
    Settle();
    values.bFlip = true;
    EXPECT_EQ(PreviewImage(), Expected(&values));

    // After the default button the flip shows the plain image flipped again.
    Click(1011);
    Settle();
    EXPECT_EQ(PreviewImage(), Expected(nullptr));
    Click(1044);
    Settle();
    EXPECT_EQ(PreviewImage(), Expected(nullptr, true));
}

// A page whose list keeps no decoded picture: every selection decodes its file again.
class SelectWithoutCache : public AdjustPageFixture
{
  protected:
    SelectWithoutCache()
    {
        m_cacheBytes = 0;
        CreatePage();
    }

    // A copy of a fixture in the test's folder, which the test may spoil.
    QString Copy(const std::string& fixture)
    {
        const std::string path = m_temp.file(fixture);
        std::filesystem::copy_file(OmbrelicTest::Fixture(fixture), path);
        return QString::fromStdString(path);
    }
};

// Back on an image whose picture left the cache, the preview shows it as it did the first time.
TEST_F(SelectWithoutCache, SelectingAnImageAgainShowsTheSamePreview)
{
    AddFiles({Copy("exif.jpg"), Copy("plain.png"), Copy("gps.jpg")});
    ASSERT_EQ(ImageList()->GetItemCount(), 3);

    ClickRow(0);
    Settle();
    const QImage first = PreviewImage();
    ClickRow(1);
    Settle();
    EXPECT_NE(PreviewImage(), first);
    ClickRow(2);
    Settle();

    ClickRow(0);
    Settle();
    EXPECT_EQ(m_page->SelectedIndex(), 0);
    EXPECT_EQ(PreviewImage(), first);
    EXPECT_EQ(m_page->Images().Pictures().Count(), 0u);
    EXPECT_TRUE(m_messages.Messages().empty());
}

// A file spoiled after it was listed and shown is decoded again when selected, and fails: the
// page says it cannot be opened, as when it is added, and shows an empty box.
TEST_F(SelectWithoutCache, AFileSpoiledAfterListingCannotBeShown)
{
    const QString spoiled = Copy("exif.jpg");
    AddFiles({spoiled, Copy("plain.png")});
    ClickRow(0);
    ClickRow(1);
    Settle();
    OmbrelicTest::WriteBytes(spoiled.toStdString(), std::string("\xFF\xD8\xFF", 3) + "garbage");
    ASSERT_TRUE(m_messages.Messages().empty());

    ClickRow(0);
    Settle();
    EXPECT_EQ(m_page->SelectedIndex(), 0);
    EXPECT_EQ(StaticText(1028), spoiled);
    EXPECT_EQ(m_messages.Texts(), std::vector<QString>{QStringLiteral("파일오픈 실패!")});
    EXPECT_EQ(OmbrelicTest::NonWhitePixels(PreviewImage()), 0);
}

} // namespace
} // namespace AdjustPageTest
