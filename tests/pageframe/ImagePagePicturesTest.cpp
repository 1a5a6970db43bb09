#include <QByteArray>
#include <QImage>
#include <QString>

#include "ImagePageCases.h"

namespace PageTest
{
namespace
{

template <typename T> class PagePictures : public T::Fixture
{
};
TYPED_TEST_SUITE(PagePictures, BothPages, PageName);

// The page empty, then filled as each page is in use. Set OMBRELIC_SCREENSHOT_DIR to keep the
// pictures for a look (and to compare them across changes that must not alter the look).
TYPED_TEST(PagePictures, EmptyAndFilled)
{
    const QByteArray folder = qgetenv("OMBRELIC_SCREENSHOT_DIR");
    auto save = [&folder](const QImage& shot, const char* name) {
        if (!folder.isEmpty())
            shot.save(QString::fromUtf8(folder) + "/" + name);
    };
    const QImage empty = this->m_page->grab().toImage();
    save(empty, TypeParam::kEmptyShot);

    TypeParam::FillForPicture(*this);
    const QImage filled = this->m_page->grab().toImage();
    save(filled, TypeParam::kFilledShot);

    // The preview box is white when empty and mostly the picture once filled.
    const QRect box = this->m_page->Preview()->geometry();
    EXPECT_EQ(OmbrelicTest::NonWhitePixels(empty.copy(box)), 0);
    EXPECT_GT(OmbrelicTest::NonWhitePixels(filled.copy(box)), box.width() * box.height() / 2);
}

} // namespace
} // namespace PageTest
