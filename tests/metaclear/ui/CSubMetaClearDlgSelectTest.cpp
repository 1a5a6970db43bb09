#include <filesystem>

#include <QColor>

#include "MetaPageTestSupport.h"
#include "controls/KVX_FontStatic.h"
#include "controls/KVX_ListCtrlEx.h"
#include "imageio/MetaTagList.h"
#include "model/LoadImageFile.h"
#include "preview/CPreViewWnd.h"

namespace MetaPageTest
{
namespace
{

using SelectImage = PageFixture;

// The tag rows the page should show for a file: model 1, then model 2, as the core lists them.
std::vector<std::pair<QString, QString>> ExpectedTagRows(const std::string& path)
{
    const Ombrelic::FreeImageBitmap bitmap = Ombrelic::LoadImageFile(path);
    std::vector<std::pair<QString, QString>> rows;
    for (FREE_IMAGE_MDMODEL model : {FIMD_EXIF_MAIN, FIMD_EXIF_EXIF})
        for (const auto& tag : Ombrelic::ListMetaTags(bitmap.get(), model))
            rows.emplace_back(QString::fromStdString(tag.strKey),
                              QString::fromStdString(tag.strValue));
    return rows;
}

std::vector<std::pair<QString, QString>> ShownTagRows(const KVX::KVX_Control::KVX_ListCtrlEx* list)
{
    std::vector<std::pair<QString, QString>> rows;
    for (int row = 0; row < list->GetItemCount(); ++row)
        rows.emplace_back(list->GetItemText(row, 0), list->GetItemText(row, 1));
    return rows;
}

int BluePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 90 && c.green() < 90)
                ++count;
        }
    return count;
}

TEST_F(SelectImage, ClickingARowShowsPathTagsAndPreview)
{
    AddFiles({Fixture("plain.png"), Fixture("exif.jpg")});
    ClickRow(1);

    EXPECT_EQ(m_page->SelectedIndex(), 1);
    auto* path = Control<KVX::KVX_Control::KVX_FontStatic>(1028);
    EXPECT_EQ(path->text(), Fixture("exif.jpg"));
    EXPECT_EQ(path->GetTextColor(), QColor(0, 0, 255));
    EXPECT_GT(BluePixels(path->grab().toImage()), 0);

    // Main image (IFD0) tags come before the EXIF sub-IFD tags.
    const auto shown = ShownTagRows(TagList());
    EXPECT_EQ(shown, ExpectedTagRows(Fixture("exif.jpg").toStdString()));
    auto rowOf = [&shown](const char* key) {
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i].first == QLatin1String(key))
                return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(rowOf("Make"), 0);
    ASSERT_GE(rowOf("ExposureTime"), 0);
    EXPECT_LT(rowOf("Make"), rowOf("ExposureTime"));
    EXPECT_LT(rowOf("Model"), rowOf("FNumber"));
    EXPECT_EQ(shown[rowOf("Model")].second, QStringLiteral("Test Cam"));

    // The 64 x 48 image fills the box's height and is centred across: white at the sides.
    CPreViewWnd* preview = m_page->Preview();
    const QImage grab = preview->grab().toImage();
    const QRect drawn = CPreViewWnd::FitRect(preview->width(), preview->height(), 64, 48);
    ASSERT_GT(drawn.x(), 1);
    EXPECT_EQ(grab.pixel(drawn.x() / 2, grab.height() / 2), qRgb(255, 255, 255));
    EXPECT_GT(NonWhitePixels(grab.copy(drawn)), drawn.width() * drawn.height() / 2);
    EXPECT_TRUE(m_messages.Messages().empty());
}

// Selecting image after image replaces the rows, whatever each image carries: metadata only
// outside the two EXIF models gives the mark "있음" and no rows.
TEST_F(SelectImage, TagRowsFollowTheCurrentImage)
{
    struct Case {
        const char* file;
        const char* mark;
        bool hasRows;
    };
    const Case cases[] = {{"exif.jpg", "있음", true},   {"gps.jpg", "있음", false},
                          {"plain.png", "없음", false}, {"text.png", "있음", false},
                          {"xmp.jpg", "있음", false},   {"exif.jpg", "있음", true}};
    QStringList paths;
    for (const Case& c : cases)
        paths << Fixture(c.file);
    AddFiles(paths);
    ASSERT_EQ(ImageList()->GetItemCount(), 6);

    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(cases[row].file);
        ClickRow(row);
        EXPECT_EQ(m_page->SelectedIndex(), row);
        EXPECT_EQ(PathText(), paths[row]);
        EXPECT_EQ(ImageList()->GetItemText(row, 3), QString::fromUtf8(cases[row].mark));
        const auto shown = ShownTagRows(TagList());
        EXPECT_EQ(shown, ExpectedTagRows(paths[row].toStdString()));
        EXPECT_EQ(!shown.empty(), cases[row].hasRows);
        EXPECT_GT(NonWhitePixels(m_page->Preview()->grab().toImage()), 0);
    }
    EXPECT_TRUE(m_messages.Messages().empty());
}

// A page whose list keeps no decoded picture: every selection decodes its file again.
class SelectWithoutCache : public PageFixture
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

// Back on an image whose picture left the cache, the page shows it as it did the first time.
TEST_F(SelectWithoutCache, SelectingAnImageAgainShowsTheSamePreviewAndTagRows)
{
    AddFiles({Copy("exif.jpg"), Copy("plain.png"), Copy("gps.jpg")});
    ASSERT_EQ(ImageList()->GetItemCount(), 3);

    ClickRow(0);
    const QImage first = m_page->Preview()->grab().toImage();
    const auto firstRows = ShownTagRows(TagList());
    ASSERT_FALSE(firstRows.empty());
    ClickRow(1);
    EXPECT_NE(m_page->Preview()->grab().toImage(), first);
    ClickRow(2);

    ClickRow(0);
    EXPECT_EQ(m_page->SelectedIndex(), 0);
    EXPECT_EQ(m_page->Preview()->grab().toImage(), first);
    EXPECT_EQ(ShownTagRows(TagList()), firstRows);
    EXPECT_EQ(m_page->Images().Pictures().Count(), 0u);
    EXPECT_TRUE(m_messages.Messages().empty());
}

// A file spoiled after it was listed and shown is decoded again when selected, and fails.
TEST_F(SelectWithoutCache, AFileSpoiledAfterListingCannotBeOpened)
{
    const QString spoiled = Copy("exif.jpg");
    AddFiles({spoiled, Copy("plain.png")});
    ClickRow(0);
    ClickRow(1);
    OmbrelicTest::WriteBytes(spoiled.toStdString(), std::string("\xFF\xD8\xFF", 3) + "garbage");
    ASSERT_TRUE(m_messages.Messages().empty());

    ClickRow(0);
    EXPECT_EQ(m_page->SelectedIndex(), 0);
    EXPECT_EQ(PathText(), spoiled);
    EXPECT_EQ(m_messages.Texts(), std::vector<QString>{QStringLiteral("파일오픈 실패!")});
    EXPECT_EQ(NonWhitePixels(m_page->Preview()->grab().toImage()), 0);
}

} // namespace
} // namespace MetaPageTest
