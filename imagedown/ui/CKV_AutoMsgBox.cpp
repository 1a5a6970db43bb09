/*
 * Translates the box's bit-coded type into a MessageRequest, field by field, and hands it to
 * ShowMessage, which does the displaying; the object itself keeps only the parent and the last
 * caption.
 */
#include "imagedown/ui/CKV_AutoMsgBox.h"

#include "platform/ui/MessageBoxes.h"

using Ombrelic::MessageRequest;

CKV_AutoMsgBox::CKV_AutoMsgBox(QWidget* parent) : m_pParent(parent) {}

void CKV_AutoMsgBox::Show(const QString& text, const QString& caption, unsigned timeoutMs,
                          unsigned type, bool autoClose)
{
    m_strCaption = caption;

    MessageRequest request;
    request.owner = m_pParent;
    request.text = text;
    request.title = caption;
    // The low four bits pick the buttons and the next four the icon: 0x24 gives Yes/No with the
    // question icon.
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        request.buttons = MessageRequest::Buttons::OkCancel;
        break;
    case MB_YESNO:
        request.buttons = MessageRequest::Buttons::YesNo;
        break;
    default:
        request.buttons = MessageRequest::Buttons::Ok;
        break;
    }
    // Icon codes are compared whole, not bit by bit: 0x30 is the exclamation, not stop and
    // question together.
    switch (type & 0xF0) {
    case MB_ICONSTOP:
        request.icon = MessageRequest::Icon::Stop;
        break;
    case MB_ICONQUESTION:
        request.icon = MessageRequest::Icon::Question;
        break;
    case MB_ICONEXCLAMATION:
        request.icon = MessageRequest::Icon::Exclamation;
        break;
    case MB_ICONINFORMATION:
        request.icon = MessageRequest::Icon::Information;
        break;
    default:
        request.icon = MessageRequest::Icon::None;
        break;
    }
    // A zero time-out would close the box before anyone saw it; it is taken as one tick.
    if (autoClose)
        request.autoCloseMs = timeoutMs > 0 ? static_cast<int>(timeoutMs) : 1;
    Ombrelic::ShowMessage(request);
}
