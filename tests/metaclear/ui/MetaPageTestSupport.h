#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QImage>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "PageTestSupport.h"
#include "TestDecoder.h"
#include "TestFiles.h"
#include "metaclear/ui/CSubMetaClearDlg.h"

namespace KVX::KVX_Control
{
class KVX_ListCtrlEx;
} // namespace KVX::KVX_Control

namespace MetaPageTest
{

using OmbrelicTest::DialogScript;
using OmbrelicTest::FilesIn;
using OmbrelicTest::MessageRecorder;
using OmbrelicTest::ScopedHome;
using OmbrelicTest::WriteDeepPng;

// A metadata page in a home folder of its own, shown, with the boxes and pickers scripted.
class PageFixture : public ::testing::Test
{
  protected:
    PageFixture();
    ~PageFixture() override;

    // Creates (again) the page, its list keeping decoded pictures up to m_cacheBytes; the
    // previous one is destroyed first.
    void CreatePage();
    void DestroyPage() { m_page.reset(); }

    template <typename T> T* Control(int id) const
    {
        return m_page->findChild<T*>(QString::number(id), Qt::FindDirectChildrenOnly);
    }
    KVX::KVX_Control::KVX_ListCtrlEx* ImageList() const;
    KVX::KVX_Control::KVX_ListCtrlEx* TagList() const;
    QString PathText() const;

    // Clicks a command button as a user would.
    void Click(int id);
    // Picks these files with the add command.
    void AddFiles(const QStringList& paths);
    // Clicks a row of the image list.
    void ClickRow(int row);
    // Picks the save folder with the path command.
    void PickSaveFolder(const std::string& folder);
    // Drops these files onto the image list; true when the drop was taken.
    bool DropFiles(const QStringList& paths);
    // Lets the user-interface thread run until the whole-list run is over.
    bool WaitForRunEnd();

    // Texts of one column of a list, top to bottom.
    static QStringList ColumnTexts(const KVX::KVX_Control::KVX_ListCtrlEx* list, int column);
    // Number of pixels of a grab that are not white.
    static int NonWhitePixels(const QImage& image);

    static QString Fixture(const std::string& name);

    OmbrelicTest::TempDir m_temp;
    std::string m_home;
    std::string m_saveDir; // an empty folder for cleaned copies
    std::unique_ptr<ScopedHome> m_scopedHome;
    MessageRecorder m_messages;
    DialogScript m_dialogs;
    Ombrelic::SandboxDecoder m_decoder{OmbrelicTest::HelperOptions()}; // outlives the page
    std::uint64_t m_cacheBytes = Ombrelic::PictureCache::kDefaultBytes;
    std::unique_ptr<CSubMetaClearDlg> m_page;
};

// Writes a small 24-bit BMP.
void WriteBmp(const std::string& path);

} // namespace MetaPageTest
