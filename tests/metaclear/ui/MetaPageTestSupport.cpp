/*
 * Builds the page that the tests work on and operates it through its child widgets, which are
 * looked up by number. Commands go through real mouse clicks, and file pickers take answers
 * scripted beforehand. The remaining helpers pass on to the shared test support or write a small
 * image.
 */
#include "MetaPageTestSupport.h"

#include <filesystem>

#include <FreeImage.h>
#include <QAbstractButton>
#include <QTest>

#include "controls/KVX_FontStatic.h"
#include "controls/KVX_ListCtrlEx.h"

namespace MetaPageTest
{

PageFixture::PageFixture()
    : m_home((m_temp.path() / "home").string()), m_saveDir((m_temp.path() / "out").string())
{
    // The home folder must be in place before the page is created, since the page looks for its
    // settings and pictures folders there.
    m_scopedHome = OmbrelicTest::MakeDesktopHome(m_home);
    std::filesystem::create_directories(m_saveDir);
    CreatePage();
}

PageFixture::~PageFixture()
{
    // The page goes first, while the decoder, the scripts and the home folder still exist.
    m_page.reset();
}

void PageFixture::CreatePage()
{
    // Without this, make_unique would build the new page while the old one was still alive.
    m_page.reset();
    m_page = std::make_unique<CSubMetaClearDlg>(nullptr, m_decoder, m_cacheBytes);
    m_page->resize(904, 518);
    m_page->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
}

KVX::KVX_Control::KVX_ListCtrlEx* PageFixture::ImageList() const
{
    return Control<KVX::KVX_Control::KVX_ListCtrlEx>(1014);
}

KVX::KVX_Control::KVX_ListCtrlEx* PageFixture::TagList() const
{
    return Control<KVX::KVX_Control::KVX_ListCtrlEx>(1012);
}

QString PageFixture::PathText() const
{
    return Control<KVX::KVX_Control::KVX_FontStatic>(1028)->text();
}

void PageFixture::Click(int id)
{
    auto* button = Control<QAbstractButton>(id);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

void PageFixture::AddFiles(const QStringList& paths)
{
    // The answer has to be scripted before the click, as a picker without one counts as cancelled.
    m_dialogs.Answer(paths);
    Click(1015);
}

void PageFixture::ClickRow(int row)
{
    OmbrelicTest::ClickListRow(ImageList(), row);
}

void PageFixture::PickSaveFolder(const std::string& folder)
{
    m_dialogs.Answer({QString::fromStdString(folder)});
    Click(1010);
}

bool PageFixture::DropFiles(const QStringList& paths)
{
    // In a Qt scroll area the viewport is the widget that receives drops, not the list around it.
    return OmbrelicTest::DropFilesOn(ImageList()->viewport(), paths);
}

bool PageFixture::WaitForRunEnd()
{
    // Generous: only a hang should ever reach it.
    return QTest::qWaitFor([this] { return !m_page->IsRunning(); }, 120000);
}

QStringList PageFixture::ColumnTexts(const KVX::KVX_Control::KVX_ListCtrlEx* list, int column)
{
    return OmbrelicTest::ColumnTexts(list, column);
}

int PageFixture::NonWhitePixels(const QImage& image)
{
    return OmbrelicTest::NonWhitePixels(image);
}

QString PageFixture::Fixture(const std::string& name)
{
    return QString::fromStdString(OmbrelicTest::Fixture(name));
}

void WriteBmp(const std::string& path)
{
    FIBITMAP* bitmap = FreeImage_Allocate(8, 8, 24);
    ASSERT_NE(bitmap, nullptr);
    const bool saved = FreeImage_Save(FIF_BMP, bitmap, path.c_str(), 0);
    // Freed before the result is checked, because a failing ASSERT returns at once and would leak
    // the bitmap.
    FreeImage_Unload(bitmap);
    ASSERT_TRUE(saved);
}

} // namespace MetaPageTest
