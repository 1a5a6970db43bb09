#include <filesystem>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include "MetaPageTestSupport.h"
#include "imageio/MetaTagList.h"
#include "model/LoadImageFile.h"

namespace MetaPageTest
{
namespace
{

using TagRows = MetaPageFixture;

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

// Main image (IFD0) tags come before the EXIF sub-IFD tags.
TEST_F(TagRows, ClickingARowShowsTheMainImageTagsFirst)
{
    AddFiles({Fixture("plain.png"), Fixture("exif.jpg")});
    ClickRow(1);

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
    ASSERT_GE(rowOf("Model"), 0);
    EXPECT_EQ(shown[static_cast<std::size_t>(rowOf("Model"))].second, QStringLiteral("Test Cam"));
    EXPECT_TRUE(m_messages.Messages().empty());
}

// Selecting image after image replaces the rows, whatever each image carries: metadata only
// outside the two EXIF models gives the mark "있음" and no rows.
TEST_F(TagRows, FollowTheCurrentImage)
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
        const Case& c = cases[static_cast<std::size_t>(row)];
        SCOPED_TRACE(c.file);
        ClickRow(row);
        EXPECT_EQ(m_page->SelectedIndex(), row);
        EXPECT_EQ(PathText(), paths[row]);
        EXPECT_EQ(ImageList()->GetItemText(row, 3), QString::fromUtf8(c.mark));
        const auto shown = ShownTagRows(TagList());
        EXPECT_EQ(shown, ExpectedTagRows(paths[row].toStdString()));
        EXPECT_EQ(!shown.empty(), c.hasRows);
        EXPECT_GT(NonWhitePixels(PreviewImage()), 0);
    }
    EXPECT_TRUE(m_messages.Messages().empty());
}

// Deleting the only image, or all of them, takes the rows away; deleting the current one of
// several leaves them as they were, like the path and the preview.
TEST_F(TagRows, GoWhenTheListEmpties)
{
    const struct {
        const char* name;
        QStringList files;
        int current;
        int command;
        bool kept;
    } cases[] = {
        {"OnlyImage", {Fixture("exif.jpg")}, 0, Panel::kDeleteSelected, false},
        {"OneOfThree",
         {Fixture("plain.png"), Fixture("exif.jpg"), Fixture("text.png")},
         1,
         Panel::kDeleteSelected,
         true},
        {"All", {Fixture("exif.jpg"), Fixture("plain.png")}, 0, Panel::kDeleteAll, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Click(Panel::kDeleteAll);
        AddFiles(c.files);
        ClickRow(c.current);
        const auto rows = ShownTagRows(TagList());
        ASSERT_FALSE(rows.empty());

        Click(c.command);

        EXPECT_EQ(ShownTagRows(TagList()), c.kept ? rows : decltype(rows)());
    }
    EXPECT_TRUE(m_messages.Messages().empty());
}

// The rows of a newly current image start at its first tag, wherever the list was scrolled to
// for the image before.
TEST_F(TagRows, RefilledListShowsTheFirstTags)
{
    AddFiles({Fixture("exif.jpg"), Fixture("exif.jpg")});
    ClickRow(0);
    KVX::KVX_Control::KVX_ListCtrlEx* list = TagList();
    QCoreApplication::processEvents();
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0)
        << list->GetItemCount() << " rows, " << list->viewport()->height() << " pixels";
    const auto inSight = [list](int row) {
        return list->visualRect(list->model()->index(row, 0)).intersects(list->viewport()->rect());
    };
    // Down to the last tag, as a user reading them would.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_FALSE(inSight(0));

    ClickRow(1);
    QCoreApplication::processEvents();

    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(inSight(0));
    EXPECT_EQ(ShownTagRows(list), ExpectedTagRows(Fixture("exif.jpg").toStdString()));
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(TagRows, FilesDroppedOnTheTagListAreIgnored)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(Fixture("exif.jpg"))});
    QWidget* target = TagList()->viewport();
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_EQ(ImageList()->GetItemCount(), 0);
    EXPECT_EQ(TagList()->GetItemCount(), 0);
    EXPECT_TRUE(m_page->Images().IsEmpty());
}

// A page whose list keeps no decoded picture: back on an image whose picture left the cache, the
// page lists its tags as it did the first time.
class TagRowsWithoutCache : public MetaPageFixture
{
  protected:
    TagRowsWithoutCache()
    {
        m_cacheBytes = 0;
        CreatePage();
    }
};

TEST_F(TagRowsWithoutCache, SelectingAnImageAgainShowsTheSameRows)
{
    AddFiles({Fixture("exif.jpg"), Fixture("plain.png"), Fixture("gps.jpg")});
    ClickRow(0);
    const auto firstRows = ShownTagRows(TagList());
    ASSERT_FALSE(firstRows.empty());
    ClickRow(1);
    ClickRow(2);

    ClickRow(0);
    EXPECT_EQ(ShownTagRows(TagList()), firstRows);
    EXPECT_EQ(m_page->Images().Pictures().Count(), 0u);
}

} // namespace
} // namespace MetaPageTest
