#pragma once

#include <QString>

class QWidget;

// A modal message box that can close itself after a time-out, for short notices that need no
// click (the end of a download). Construct, call Show once, let it go out of scope.
class CKV_AutoMsgBox
{
  public:
    // Box types: one button set plus at most one icon.
    enum Type : unsigned {
        MB_OK = 0x00,
        MB_OKCANCEL = 0x01,
        MB_YESNO = 0x04,
        MB_ICONSTOP = 0x10,
        MB_ICONQUESTION = 0x20,
        MB_ICONEXCLAMATION = 0x30,
        MB_ICONINFORMATION = 0x40,
    };

    explicit CKV_AutoMsgBox(QWidget* parent);

    // Shows the box and returns when it has been closed, by the user or by the time-out.
    // Only a box with an OK or a Cancel button closes itself; a Yes/No box waits for its
    // answer. The time-out closes this box only, never another window of the same title, and
    // dies with the box, so no close request outlives it.
    void Show(const QString& text, const QString& caption, unsigned timeoutMs, unsigned type,
              bool autoClose);

    const QString& Caption() const { return m_strCaption; }

  private:
    QWidget* m_pParent;
    QString m_strCaption;
};
