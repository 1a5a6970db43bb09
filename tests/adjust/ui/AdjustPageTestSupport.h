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
#include "adjust/ui/CSubAdjustDlg.h"

class QSlider;

namespace KVX::KVX_Control
{
class KVX_CheckBoxEx;
class KVX_ListCtrlEx;
} // namespace KVX::KVX_Control

namespace AdjustPageTest
{

using OmbrelicTest::DialogScript;
using OmbrelicTest::FilesIn;
using OmbrelicTest::MessageRecorder;
using OmbrelicTest::ScopedHome;

// The dated folder of the tests' fixed clock (5 March 2024, 14:05:09 local time).
inline const std::string kDateFolder = "20240305";
inline const std::string kTimeStamp = "14시05분09초";

// A variant page in a home folder of its own, shown, with the boxes and pickers scripted, no
// waits in the batch and the tests' fixed clock.
class AdjustPageFixture : public ::testing::Test
{
  protected:
    AdjustPageFixture();
    ~AdjustPageFixture() override;

    // Creates (again) the page, its list keeping decoded pictures up to m_cacheBytes; the
    // previous one is destroyed first.
    void CreatePage();
    void DestroyPage() { m_page.reset(); }

    template <typename T> T* Control(int id) const
    {
        return m_page->findChild<T*>(QString::number(id), Qt::FindDirectChildrenOnly);
    }
    KVX::KVX_Control::KVX_ListCtrlEx* ImageList() const;
    QSlider* Slider(int id) const;
    KVX::KVX_Control::KVX_CheckBoxEx* CheckBox(int id) const;
    QString StaticText(int id) const;

    // Clicks a control as a user would.
    void Click(int id);
    // Picks these files with the add command.
    void AddFiles(const QStringList& paths);
    // Clicks a row of the image list.
    void ClickRow(int row);
    // Picks the save folder with the path command.
    void PickSaveFolder(const std::string& folder);
    // Lets pending renders of the preview run.
    void Settle();
    // The preview box as it shows now.
    QImage PreviewImage() const;
    // Lets the user-interface thread run until the batch is over.
    bool WaitForRunEnd();

    // The dated folder under the test's save folder.
    std::string DatedFolder() const { return m_saveDir + "/" + kDateFolder; }

    static QString Fixture(const std::string& name);

    OmbrelicTest::TempDir m_temp;
    std::string m_home;
    std::string m_saveDir; // an empty folder for the copies
    std::unique_ptr<ScopedHome> m_scopedHome;
    MessageRecorder m_messages;
    DialogScript m_dialogs;
    Ombrelic::SandboxDecoder m_decoder{OmbrelicTest::HelperOptions()}; // outlives the page
    std::uint64_t m_cacheBytes = Ombrelic::PictureCache::kDefaultBytes;
    std::unique_ptr<CSubAdjustDlg> m_page;
};

} // namespace AdjustPageTest
