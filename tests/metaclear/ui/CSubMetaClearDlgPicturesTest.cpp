#include <QByteArray>
#include <QImage>
#include <QString>

#include "MetaPageTestSupport.h"
#include "preview/CPreViewWnd.h"

namespace MetaPageTest
{
namespace
{

using PagePictures = PageFixture;

// The page empty, then with listed files and a selected row. Set OMBRELIC_SCREENSHOT_DIR to keep
// the pictures for a look (and to compare them across changes that must not alter the look).
TEST_F(PagePictures, EmptyAndWithASelectedImage)
{
    const QByteArray folder = qgetenv("OMBRELIC_SCREENSHOT_DIR");
    auto save = [&folder](const QImage& shot, const char* name) {
        if (!folder.isEmpty())
            shot.save(QString::fromUtf8(folder) + "/" + name);
    };
    const QImage empty = m_page->grab().toImage();
    save(empty, "meta_page_empty.png");

    AddFiles({Fixture("plain.png"), Fixture("exif.jpg"), Fixture("gps.jpg")});
    ClickRow(1);
    const QImage filled = m_page->grab().toImage();
    save(filled, "meta_page_filled.png");

    // The preview box is white when empty and shows the picture once a row is picked.
    const QRect box = m_page->Preview()->geometry();
    EXPECT_EQ(NonWhitePixels(empty.copy(box)), 0);
    EXPECT_GT(NonWhitePixels(filled.copy(box)), 0);
}

} // namespace
} // namespace MetaPageTest
