#pragma once

#include <functional>

#include <QMessageBox>
#include <QString>

class QWidget;

namespace Ombrelic
{

// One message box request, as the program's four kinds of box describe it.
struct MessageRequest {
    enum class Icon { None, Information, Exclamation, Stop, Question };
    enum class Buttons { Ok, OkCancel, YesNo };

    QWidget* owner = nullptr;
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    int autoCloseMs = 0; // > 0: a box with an OK or a Cancel button closes itself after this time
};

// The answer of a box: the button that closed it.
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Test hook: when installed, every box goes to it instead of the screen and it answers at once.
using MessageHook = std::function<MessageAnswer(const MessageRequest&)>;
void SetMessageHook(MessageHook hook);
bool HasMessageHook();

// Shows one box modally and returns the button that closed it. User-interface thread only.
MessageAnswer ShowMessage(const MessageRequest& request);

// The application box: title "Ombrelic", OK, exclamation icon.
void ShowAppMessage(QWidget* owner, const QString& text);

// The page box: owned by the page, title and icon given by the caller, OK button.
void ShowPageMessage(QWidget* page, const QString& text, const QString& title,
                     MessageRequest::Icon icon);

// The box shown for a worker thread: the request is carried to the user-interface thread and
// the worker waits until the box is closed. Called on the user-interface thread it shows the
// box directly. A page whose destructor joins the worker must not use it while the worker may
// still be waiting here (the join would wait for a box that can no longer be shown); such a
// page queues the box itself and lets the worker wait for the answer or a stop request.
MessageAnswer ShowMessageFromWorker(const MessageRequest& request);

} // namespace Ombrelic
