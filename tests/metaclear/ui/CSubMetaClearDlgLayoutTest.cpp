#include "MetaPageTestSupport.h"
#include "PageLooks.h"
#include "controls/KVX_ListCtrlEx.h"
#include "preview/CPreViewWnd.h"

namespace MetaPageTest
{
namespace
{

using PageLayout = MetaPageFixture;

// The page's own controls, and those of the image-list half that sit elsewhere on each page:
// template rectangles in pixels (8-point base units 6 x 13, edges converted one by one); the
// buttons at the pixel rectangles they are moved to, one frame of their strip in size.
TEST_F(PageLayout, EveryControlSitsAtItsPlace)
{
    const std::pair<int, QRect> places[] = {
        {Panel::kImageList, {14, 62, 460, 375}}, {Meta::kDeleteAllMetaTags, {355, 442, 120, 26}},
        {Panel::kPath, {47, 492, 439, 15}},      {Meta::kTagsGroup, {497, 76, 402, 246}},
        {Meta::kTagList, {507, 101, 380, 208}},  {Meta::kPreviewGroup, {497, 332, 283, 175}},
        {Meta::kPreview, {510, 353, 258, 144}},  {Meta::kDeleteMetaTag, {800, 480, 90, 26}},
    };
    OmbrelicTest::ExpectControlsAt(m_page.get(), places);
}

// The page's own group boxes and buttons; those of the image-list half are tested with it.
TEST_F(PageLayout, OwnGroupBoxesAndButtonsHaveThePageLook)
{
    const std::pair<int, const char*> boxes[] = {{Meta::kTagsGroup, "메타태그 정보"},
                                                 {Meta::kPreviewGroup, "이미지 미리보기"}};
    for (const auto& [id, title] : boxes) {
        SCOPED_TRACE(id);
        OmbrelicTest::ExpectGroupBoxLook(Control<KVX::KVX_Control::CXPGroupBox>(id), title,
                                         QColor(248, 250, 252));
    }
    using Bitmap = Ombrelic::ResourceId::Bitmap;
    const std::pair<int, int> buttons[] = {
        {Meta::kDeleteAllMetaTags, Bitmap::kDeleteAllMetaTagsBitmap},
        {Meta::kDeleteMetaTag, Bitmap::kDeleteMetaTagBitmap}};
    for (const auto& [id, bitmap] : buttons) {
        SCOPED_TRACE(id);
        OmbrelicTest::ExpectButtonAtRest(Control<KVX::KVX_Control::KVX_ButtonEx>(id), bitmap);
    }
}

TEST_F(PageLayout, TagListHasItsColumnsAndTakesSeveralRows)
{
    auto* list = TagList();
    QStringList texts;
    QList<int> widths;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        texts << list->horizontalHeaderItem(c)->text();
        widths << list->GetColumnWidth(c);
    }
    EXPECT_EQ(texts, QStringList({"태그이름", "태그정보"}));
    EXPECT_EQ(widths, QList<int>({120, 220}));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->font(), list->GetListFont());
    EXPECT_NE(Control<CPreViewWnd>(Meta::kPreview), nullptr);
}

} // namespace
} // namespace MetaPageTest
