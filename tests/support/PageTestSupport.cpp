/*
 * Puts widget tests in control of what a desktop session normally supplies: the home folders, the
 * answers to message boxes and pickers, drops and clicks, and small image files. The guard objects
 * take effect in their constructors and undo it in their destructors, so a test keeps them in
 * scope for as long as the page runs. The recorder and the dialog script install hooks that
 * capture this, so the object has to outlive every box or picker that could still reach it.
 */
#include "PageTestSupport.h"

#include <algorithm>
#include <filesystem>

#include <FreeImage.h>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "controls/KVX_ListCtrlEx.h"

namespace OmbrelicTest
{

std::unique_ptr<ScopedHome> MakeDesktopHome(const std::string& home)
{
    std::filesystem::create_directories(home + "/Documents");
    std::filesystem::create_directories(home + "/Pictures");
    return std::make_unique<ScopedHome>(home);
}

ScopedHome::ScopedHome(const std::string& home)
{
    const QByteArray root = QByteArray::fromStdString(home);
    Set("HOME", root);
    Set("XDG_CONFIG_HOME", root + "/.config");
    Set("XDG_DATA_HOME", root + "/.local/share");
    Set("XDG_CACHE_HOME", root + "/.cache");
}

ScopedHome::~ScopedHome()
{
    // Goes backwards, so if a name had been saved twice, its oldest value would be written last
    // and win.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        // An empty optional means the variable did not exist. It is removed again instead of being
        // left set to an empty value.
        if (it->second)
            qputenv(it->first, *it->second);
        else
            qunsetenv(it->first);
    }
}

void ScopedHome::Set(const char* name, const QByteArray& value)
{
    std::optional<QByteArray> old;
    if (qEnvironmentVariableIsSet(name))
        old = qgetenv(name);
    // Only the pointer to the name is kept, so the name must live until the destructor has run.
    // The constructor passes string literals, which do.
    m_saved.emplace_back(name, old);
    qputenv(name, value);
}

MessageRecorder::MessageRecorder()
{
    Ombrelic::SetMessageHook([this](const Ombrelic::MessageRequest& request) {
        {
            // The lock covers the store only. onMessage runs after it is released, so the callback
            // can call Messages() or Clear() without locking the same mutex twice.
            std::lock_guard lock(m_mutex);
            m_messages.push_back({request.text, request.title, request.icon, request.owner,
                                  request.buttons, request.autoCloseMs});
        }
        if (onMessage)
            onMessage(request);
        return Ombrelic::MessageAnswer::Ok;
    });
}

MessageRecorder::~MessageRecorder()
{
    Ombrelic::SetMessageHook(nullptr);
}

std::vector<MessageRecorder::Message> MessageRecorder::Messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

std::vector<QString> MessageRecorder::Texts() const
{
    std::vector<QString> texts;
    // Messages() hands back a copy made under the lock, so this loop runs unlocked and a box
    // arriving meanwhile cannot disturb it.
    for (const Message& message : Messages())
        texts.push_back(message.text);
    return texts;
}

void MessageRecorder::Clear()
{
    std::lock_guard lock(m_mutex);
    m_messages.clear();
}

DialogScript::DialogScript()
{
    Ombrelic::SetFileDialogHook([this](const Ombrelic::FileDialogRequest& request) {
        // Recorded before the script is consulted, so a cancelled picker shows up in Requests()
        // too.
        m_requests.push_back(request);
        if (m_answers.empty())
            return QStringList();
        QStringList answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

DialogScript::~DialogScript()
{
    Ombrelic::SetFileDialogHook(nullptr);
}

bool DropFilesOn(QWidget* target, const QStringList& paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    const QPointF where(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    // A widget that refuses the drag on entry gets no drop event, just as in a real drag.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(where, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

QStringList ColumnTexts(const KVX::KVX_Control::KVX_ListCtrlEx* list, int column)
{
    QStringList texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
        texts << list->GetItemText(row, column);
    return texts;
}

void ClickListRow(KVX::KVX_Control::KVX_ListCtrlEx* list, int row)
{
    // visualRect answers in viewport coordinates, which is why the click goes to viewport() and
    // not to the list itself.
    const QRect cell = list->visualRect(list->model()->index(row, 1));
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(cell.isValid()) << row;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

int NonWhitePixels(const QImage& image)
{
    // In RGB32 each pixel reads back with alpha 255, the same as qRgb gives, so the comparison
    // depends on colour alone.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (rgb.pixel(x, y) != qRgb(255, 255, 255))
                ++count;
    return count;
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

void WriteDeepPng(const std::string& path)
{
    FIBITMAP* bitmap = FreeImage_AllocateT(FIT_RGB16, 16, 12);
    ASSERT_NE(bitmap, nullptr);
    for (int y = 0; y < 12; ++y) {
        auto* row = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(bitmap, y));
        // The largest values are 15 * 4000 = 60000 and 11 * 5000 = 55000, so both gradients fit in
        // a 16-bit channel without wrapping.
        for (int x = 0; x < 16; ++x)
            row[x] = FIRGB16{static_cast<WORD>(x * 4000), static_cast<WORD>(y * 5000), 30000};
    }
    const bool saved = FreeImage_Save(FIF_PNG, bitmap, path.c_str(), 0);
    // Freed before the check, because a failing ASSERT returns at once and would leak the bitmap.
    FreeImage_Unload(bitmap);
    ASSERT_TRUE(saved);
}

void WriteBmp(const std::string& path)
{
    FIBITMAP* bitmap = FreeImage_Allocate(8, 8, 24);
    ASSERT_NE(bitmap, nullptr);
    const bool saved = FreeImage_Save(FIF_BMP, bitmap, path.c_str(), 0);
    FreeImage_Unload(bitmap);
    ASSERT_TRUE(saved);
}

} // namespace OmbrelicTest
