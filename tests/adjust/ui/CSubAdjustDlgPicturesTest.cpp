#include <QSlider>

#include "AdjustPageTestSupport.h"
#include "preview/CPreViewWnd.h"

namespace AdjustPageTest
{
namespace
{

using PagePictures = AdjustPageFixture;

// The page empty, then with a current image and moved sliders. Set OMBRELIC_SCREENSHOT_DIR to
// keep the pictures for a look.
TEST_F(PagePictures, EmptyAndWithAnAdjustedCurrentImage)
{
    const QByteArray folder = qgetenv("OMBRELIC_SCREENSHOT_DIR");
    auto save = [&folder](const QImage& shot, const char* name) {
        if (!folder.isEmpty())
            shot.save(QString::fromUtf8(folder) + "/" + name);
    };
    const QImage empty = m_page->grab().toImage();
    save(empty, "adjust_page_empty.png");

    AddFiles({Fixture("exif.jpg"), Fixture("plain.png"), Fixture("text.png")});
    ClickRow(1);
    Click(1030);
    Slider(1045)->setValue(5);
    Slider(1038)->setValue(60);
    Slider(1039)->setValue(140);
    Slider(1040)->setValue(130);
    Click(1044);
    Settle();
    const QImage adjusted = m_page->grab().toImage();
    save(adjusted, "adjust_page_adjusted.png");

    // The preview box is white when empty and shows the picture afterwards.
    const QRect box = m_page->Preview()->geometry();
    EXPECT_EQ(OmbrelicTest::NonWhitePixels(empty.copy(box)), 0);
    EXPECT_GT(OmbrelicTest::NonWhitePixels(adjusted.copy(box)), box.width() * box.height() / 2);
}

} // namespace
} // namespace AdjustPageTest
