#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "PageTestSupport.h"
#include "TestDecoder.h"
#include "TestFiles.h"
#include "controls/KVX_FontStatic.h"
#include "controls/KVX_ListCtrlEx.h"
#include "model/PictureCache.h"
#include "preview/CPreViewWnd.h"
#include "res/ControlIds.h"

namespace OmbrelicTest
{

// An image page in a home folder of its own, shown, with the boxes and pickers scripted and
// files decoded by the helper. PageSetup names the page (PageSetup::Page) and sets it up for
// tests before it is shown (PageSetup::Prepare).
template <typename PageSetup> class PageFixture : public ::testing::Test
{
  public:
    using Page = typename PageSetup::Page;
    using Icon = Ombrelic::MessageRequest::Icon;

  protected:
    PageFixture()
        : m_home((m_temp.path() / "home").string()), m_saveDir((m_temp.path() / "out").string())
    {
        m_scopedHome = MakeDesktopHome(m_home);
        std::filesystem::create_directories(m_saveDir);
        CreatePage();
    }
    ~PageFixture() override { m_page.reset(); }

  public:
    // Creates (again) the page, its list keeping decoded pictures up to m_cacheBytes; the
    // previous one is destroyed first.
    void CreatePage()
    {
        m_page.reset();
        m_page = std::make_unique<Page>(nullptr, m_decoder, m_cacheBytes);
        PageSetup::Prepare(*m_page);
        m_page->resize(904, 518);
        m_page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
    }
    void DestroyPage() { m_page.reset(); }

    template <typename T> T* Control(int id) const
    {
        return m_page->template findChild<T*>(QString::number(id), Qt::FindDirectChildrenOnly);
    }
    KVX::KVX_Control::KVX_ListCtrlEx* ImageList() const
    {
        return Control<KVX::KVX_Control::KVX_ListCtrlEx>(Ombrelic::ControlId::kImageList);
    }
    // The text of a label.
    QString StaticText(int id) const
    {
        return Control<KVX::KVX_Control::KVX_FontStatic>(id)->text();
    }
    // The current image's path as the page shows it.
    QString PathText() const { return StaticText(Ombrelic::ControlId::kPath); }
    // The preview box as it shows now.
    QImage PreviewImage() const
    {
        return m_page->Preview()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Clicks a control as a user would, near its left edge: on a check box that is the box.
    void Click(int id)
    {
        auto* control = Control<QWidget>(id);
        ASSERT_NE(control, nullptr) << id;
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
        // A skinned check box tells the page through a posted event.
        QCoreApplication::processEvents();
    }
    // Picks these files with the add command.
    void AddFiles(const QStringList& paths)
    {
        m_dialogs.Answer(paths);
        Click(Ombrelic::ControlId::kAddImage);
    }
    // Clicks a row of the image list.
    void ClickRow(int row) { ClickListRow(ImageList(), row); }
    // Picks the save folder with the path command.
    void PickSaveFolder(const std::string& folder)
    {
        m_dialogs.Answer({QString::fromStdString(folder)});
        Click(Ombrelic::ControlId::kSetSavePath);
    }
    // Drops these files onto the image list; true when the drop was taken.
    bool DropFiles(const QStringList& paths) { return DropFilesOn(ImageList()->viewport(), paths); }
    // Lets the user-interface thread run until the whole-list run is over.
    bool WaitForRunEnd()
    {
        // Generous: only a hang should ever reach it.
        return QTest::qWaitFor([this] { return !m_page->IsRunning(); }, 120000);
    }

    // Exactly one box came, this one, owned by the page.
    void ExpectOneMessage(const QString& text, const QString& title, Icon icon) const
    {
        const auto messages = m_messages.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, text);
        EXPECT_EQ(messages[0].title, title);
        EXPECT_EQ(messages[0].icon, icon);
        EXPECT_EQ(messages[0].owner, m_page.get());
    }

    static QString Fixture(const std::string& name)
    {
        return QString::fromStdString(OmbrelicTest::Fixture(name));
    }

    TempDir m_temp;
    std::string m_home;
    std::string m_saveDir; // an empty folder for the copies
    std::unique_ptr<ScopedHome> m_scopedHome;
    MessageRecorder m_messages;
    DialogScript m_dialogs;
    Ombrelic::SandboxDecoder m_decoder{HelperOptions()}; // outlives the page
    std::uint64_t m_cacheBytes = Ombrelic::PictureCache::kDefaultBytes;
    std::unique_ptr<Page> m_page;
};

} // namespace OmbrelicTest
