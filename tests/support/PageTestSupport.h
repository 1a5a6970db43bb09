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

#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"

class QWidget;

namespace KVX::KVX_Control
{
class KVX_ListCtrlEx;
} // namespace KVX::KVX_Control

// What the widget tests of the image pages share: a home folder of the test's own, message boxes
// and pickers answered from the test, and a few ways to drive and read the pages.
namespace OmbrelicTest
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

// A desktop user's home in a folder of the test, with its documents and pictures folders, set
// as HOME and the XDG folders until the result goes away.
std::unique_ptr<ScopedHome> MakeDesktopHome(const std::string& home);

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
        Ombrelic::MessageRequest::Buttons buttons = Ombrelic::MessageRequest::Buttons::Ok;
        int autoCloseMs = 0;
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

// Drops these local files onto the widget as a file manager would; true when the drop was taken.
bool DropFilesOn(QWidget* target, const QStringList& paths);

// Texts of one column of a list, top to bottom.
QStringList ColumnTexts(const KVX::KVX_Control::KVX_ListCtrlEx* list, int column);

// Clicks a row of a list as a user would.
void ClickListRow(KVX::KVX_Control::KVX_ListCtrlEx* list, int row);

// Number of pixels of an image that are not white.
int NonWhitePixels(const QImage& image);

// Names of the files in a folder, sorted, hidden ones included.
std::vector<std::string> FilesIn(const std::string& folder);

// Writes a 48-bit PNG (16 bits per channel): FreeImage loads it, the preview cannot take it and
// the rotation refuses it.
void WriteDeepPng(const std::string& path);

// Writes a small 24-bit BMP.
void WriteBmp(const std::string& path);

} // namespace OmbrelicTest
