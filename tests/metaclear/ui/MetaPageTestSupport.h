#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "metaclear/ui/CSubMetaClearDlg.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"

namespace KVX::KVX_Control
{
class KVX_ListCtrlEx;
} // namespace KVX::KVX_Control

namespace MetaPageTest
{

// Points HOME and the XDG folders at a folder of the test, and puts everything back.
class ScopedHome
{
  public:
    explicit ScopedHome(const std::string& home);
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

  private:
    void Set(const char* name, const QByteArray& value);
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

// Takes every message box instead of the screen: answers OK at once and keeps the request.
// onMessage, when set, runs inside the box (on the user-interface thread).
class MessageRecorder
{
  public:
    struct Message {
        QString text;
        QString title;
        Ombrelic::MessageRequest::Icon icon;
        QWidget* owner;
    };

    MessageRecorder();
    ~MessageRecorder();

    std::vector<Message> Messages() const;
    std::vector<QString> Texts() const;
    void Clear();

    std::function<void(const Ombrelic::MessageRequest&)> onMessage;

  private:
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
};

// Answers the file and folder pickers from a script, one answer per request, and keeps the
// requests. With no answer left, a picker is cancelled.
class DialogScript
{
  public:
    DialogScript();
    ~DialogScript();

    void Answer(const QStringList& answer) { m_answers.push_back(answer); }
    const std::vector<Ombrelic::FileDialogRequest>& Requests() const { return m_requests; }

  private:
    std::deque<QStringList> m_answers;
    std::vector<Ombrelic::FileDialogRequest> m_requests;
};

// A metadata page in a home folder of its own, shown, with the boxes and pickers scripted.
class PageFixture : public ::testing::Test
{
  protected:
    PageFixture();
    ~PageFixture() override;

    // Creates (again) the page; the previous one is destroyed first.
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
    std::unique_ptr<CSubMetaClearDlg> m_page;
};

// Names of the files in a folder, sorted, hidden ones included.
std::vector<std::string> FilesIn(const std::string& folder);

// Writes a 48-bit PNG (16 bits per channel): FreeImage loads it, the preview cannot take it.
void WriteDeepPng(const std::string& path);
// Writes a small 24-bit BMP.
void WriteBmp(const std::string& path);

} // namespace MetaPageTest
