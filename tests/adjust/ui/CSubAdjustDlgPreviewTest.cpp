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
    Click(Adjust::kRotateLabel); // rotation on
    for (int step : {110, 130, 160})
        Slider(Adjust::kBrightness)->setValue(step);
    Slider(Adjust::kGamma)->setValue(70);
    Slider(Adjust::kAngle)->setValue(25);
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
    Click(Adjust::kFlip);
    Settle();
    EXPECT_EQ(PreviewImage(), Expected(nullptr, true));

    Slider(Adjust::kContrast)->setValue(150);
    Settle();
    Click(Adjust::kFlip); // flip off again: the whole chain
    Settle();
    Ombrelic::AdjustControlValues values;
    values.nContrastPos = 150;
    EXPECT_EQ(PreviewImage(), Expected(&values));
    Click(Adjust::kFlip);
    Settle();
    values.bFlip = true;
    EXPECT_EQ(PreviewImage(), Expected(&values));

    // After the default button the flip shows the plain image flipped again.
    Click(Adjust::kDefaults);
    Settle();
    EXPECT_EQ(PreviewImage(), Expected(nullptr));
    Click(Adjust::kFlip);
    Settle();
    EXPECT_EQ(PreviewImage(), Expected(nullptr, true));
}

} // namespace
} // namespace AdjustPageTest
