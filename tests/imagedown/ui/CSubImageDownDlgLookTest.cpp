#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QTest>

#include "SearchPageTestSupport.h"
#include "controls/LogicalFont.h"

namespace SearchPageTest
{
namespace
{

using PageLook = PageFixture;

// Keeps a picture of the page where OMBRELIC_SCREENSHOTS names a folder.
void KeepScreenshot(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("OMBRELIC_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name)) << name.toStdString();
}

// Where the tile is drawn, pixel for pixel, inside the area of the page picture.
std::optional<QPoint> FindTile(const QImage& page, const QImage& tile, const QRect& area)
{
    for (int y = area.top(); y + tile.height() <= area.bottom() + 1; ++y)
        for (int x = area.left(); x + tile.width() <= area.right() + 1; ++x)
            if (page.pixel(x, y) == tile.pixel(0, 0) &&
                page.pixel(x + 70, y + 70) == tile.pixel(70, 70) &&
                page.copy(x, y, tile.width(), tile.height()) == tile)
                return QPoint(x, y);
    return std::nullopt;
}

TEST_F(PageLook, TilesSitInRowsOfTheIconViewPixelForPixel)
{
    KVX::KVX_Draw::InstallFontSubstitutions();
    const QRect listArea = ResultList()->geometry();
    const QImage empty = m_page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    KeepScreenshot(empty, QStringLiteral("search-page-empty.png"));
    EXPECT_EQ(OmbrelicTest::NonWhitePixels(empty.copy(listArea.adjusted(2, 2, -2, -2))), 0);

    const QRgb colours[] = {qRgb(200, 40, 40), qRgb(40, 160, 60), qRgb(40, 80, 200),
                            qRgb(230, 180, 30)};
    const struct {
        unsigned width;
        unsigned height;
    } sizes[] = {{150, 100}, {100, 150}, {120, 120}};
    std::vector<Hit> hits;
    for (int k = 0; k < 8; ++k) {
        const std::string path = "/p/" + std::to_string(k) + ".png";
        m_service.SetFile(
            path, Picture(FIF_PNG, sizes[k % 3].width, sizes[k % 3].height, colours[k % 4]));
        hits.push_back({100 + k, k == 7 ? "" : path, "/w.jpg", "/l.jpg", 640, 427, 2457600});
    }
    SearchFor(130, hits);
    ClickTile(4);
    QCoreApplication::processEvents(); // the list's scroll bar follows its filling
    const QImage filled = m_page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    KeepScreenshot(filled, QStringLiteral("search-page-filled.png"));

    // The first two rows are whole in the list: three tiles each, evenly spaced, the picked one
    // (4) drawn marked.
    std::vector<QPoint> at;
    for (int k : {0, 1, 2, 3, 5}) {
        const std::optional<QPoint> found = FindTile(filled, Tile(k), listArea);
        ASSERT_TRUE(found) << k;
        at.push_back(*found);
    }
    EXPECT_FALSE(FindTile(filled, Tile(4), listArea));
    const int step = at[1].x() - at[0].x();
    EXPECT_GE(step, 140);
    EXPECT_EQ(at[2].x() - at[1].x(), step);
    EXPECT_EQ(at[1].y(), at[0].y());
    EXPECT_EQ(at[2].y(), at[0].y());
    EXPECT_EQ(at[3].x(), at[0].x());
    EXPECT_GT(at[3].y(), at[0].y() + 140);
    EXPECT_EQ(at[4].x(), at[2].x());
    EXPECT_EQ(at[4].y(), at[3].y());
    // Between the tiles the list is white.
    EXPECT_EQ(filled.pixel(at[0].x() + 140 + (step - 140) / 2, at[0].y() + 70),
              qRgb(255, 255, 255));
}

} // namespace
} // namespace SearchPageTest
