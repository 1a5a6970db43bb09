/*
 * Shows modal message boxes with Korean button labels, or hands each request to an installed hook
 * instead. The two convenience calls fill in a MessageRequest and pass it to ShowMessage, which
 * asks the hook first and builds a QMessageBox only when there is none. Calls from a worker are
 * first moved to the application's thread and then take the same path. The hook is the shared
 * state, read and replaced under one mutex.
 */
#include "MessageBoxes.h"

#include <mutex>

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace Ombrelic
{

namespace
{

std::mutex g_hookMutex;
MessageHook g_hook;

// Returns a copy so that the hook runs after the mutex is released; a hook that calls
// SetMessageHook or shows another box would otherwise lock the mutex twice on one thread.
MessageHook CurrentHook()
{
    std::lock_guard lock(g_hookMutex);
    return g_hook;
}

QMessageBox::Icon ToQtIcon(MessageRequest::Icon icon)
{
    switch (icon) {
    case MessageRequest::Icon::Information:
        return QMessageBox::Information;
    case MessageRequest::Icon::Exclamation:
        return QMessageBox::Warning;
    case MessageRequest::Icon::Stop:
        return QMessageBox::Critical;
    case MessageRequest::Icon::Question:
        return QMessageBox::Question;
    case MessageRequest::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

MessageAnswer ShowOnScreen(const MessageRequest& request)
{
    QMessageBox box(ToQtIcon(request.icon), request.title, request.text, QMessageBox::NoButton,
                    request.owner);
    switch (request.buttons) {
    case MessageRequest::Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case MessageRequest::Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MessageRequest::Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    // button() gives null for a standard button the box does not have, so each label is set only
    // where its button exists.
    if (auto* ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("확인"));
    if (auto* cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("취소"));
    if (auto* yes = box.button(QMessageBox::Yes))
        yes->setText(QStringLiteral("예"));
    if (auto* no = box.button(QMessageBox::No))
        no->setText(QStringLiteral("아니요"));

    // Only a box that a close request can end (one with OK or Cancel) closes itself; a Yes/No
    // box waits for its answer. The timer is a child of the box, so it dies with it.
    if (request.autoCloseMs > 0 && request.buttons != MessageRequest::Buttons::YesNo) {
        auto* timer = new QTimer(&box);
        timer->setSingleShot(true);
        // Closing counts as pressing the escape button: with autoCloseMs at 3000, an OK box
        // answers Ok after three seconds and an OK/Cancel box answers Cancel.
        QObject::connect(timer, &QTimer::timeout, &box, [&box] { box.close(); });
        timer->start(request.autoCloseMs);
    }

    box.exec();
    const auto* clicked = box.clickedButton();
    if (clicked == box.button(QMessageBox::Yes))
        return MessageAnswer::Yes;
    if (clicked == box.button(QMessageBox::No))
        return MessageAnswer::No;
    if (clicked == box.button(QMessageBox::Cancel))
        return MessageAnswer::Cancel;
    if (clicked == box.button(QMessageBox::Ok))
        return MessageAnswer::Ok;
    return request.buttons == MessageRequest::Buttons::Ok ? MessageAnswer::Ok
                                                          : MessageAnswer::Cancel;
}

} // namespace

void SetMessageHook(MessageHook hook)
{
    std::lock_guard lock(g_hookMutex);
    // An empty function sends later boxes to the screen again; a ShowMessage that has already
    // copied the former hook still finishes with it.
    g_hook = std::move(hook);
}

bool HasMessageHook()
{
    std::lock_guard lock(g_hookMutex);
    return static_cast<bool>(g_hook);
}

MessageAnswer ShowMessage(const MessageRequest& request)
{
    if (auto hook = CurrentHook())
        return hook(request);
    return ShowOnScreen(request);
}

void ShowAppMessage(QWidget* owner, const QString& text)
{
    MessageRequest request;
    request.owner = owner;
    request.text = text;
    request.title = QStringLiteral("Ombrelic");
    request.icon = MessageRequest::Icon::Exclamation;
    // The answer can be dropped because the buttons stay at the default, a lone OK.
    ShowMessage(request);
}

void ShowPageMessage(QWidget* page, const QString& text, const QString& title,
                     MessageRequest::Icon icon)
{
    MessageRequest request;
    request.owner = page;
    request.text = text;
    request.title = title;
    request.icon = icon;
    ShowMessage(request);
}

MessageAnswer ShowMessageFromWorker(const MessageRequest& request)
{
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the current thread would deadlock, so that case goes straight to
    // ShowMessage.
    if (app == nullptr || QThread::currentThread() == app->thread())
        return ShowMessage(request);

    // The owner may be destroyed while the request travels; a guarded copy is used instead.
    QPointer<QWidget> owner(request.owner);
    MessageAnswer answer = MessageAnswer::Cancel;
    // The lambda may capture the worker's locals by reference because the blocking connection
    // holds this frame until it has run.
    QMetaObject::invokeMethod(
        app,
        [&answer, &request, owner] {
            MessageRequest onUiThread = request;
            // Null once the owner is gone, which gives a box without a parent.
            onUiThread.owner = owner.data();
            answer = ShowMessage(onUiThread);
        },
        Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace Ombrelic
