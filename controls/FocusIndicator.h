#pragma once

class QFocusEvent;
class QPainter;
class QRect;
class QWidget;

namespace KVX::KVX_Control
{

// Whether the painted control shows its focus indicator: it holds the focus, and the keyboard
// (Tab, Shift+Tab, a shortcut) gave it; a click or the window's first focus shows none, as the
// desktop's own buttons do.
class FocusIndicator
{
  public:
    // Follows the control's focus from now on (an event filter notes how each focus came).
    static void Track(QWidget& control);
    static void Note(QWidget& control, const QFocusEvent& event);
    static bool Shown(const QWidget& control);

    // Draws the indicator (ControlLooks::kFocus) inside box when it is shown, `inset` pixels in
    // (the look's inset when negative).
    static void Draw(QPainter& painter, const QWidget& control, const QRect& box, int inset = -1);
};

} // namespace KVX::KVX_Control
