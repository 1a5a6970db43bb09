#include "controls/FocusIndicator.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include "controls/ControlLooks.h"

namespace KVX::KVX_Control
{

namespace
{

const char* const kShownProperty = "ombrelicFocusShown";

// Notes every focus change of the controls it watches; one serves them all.
class FocusWatch : public QObject
{
  public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
            watched->isWidgetType())
            FocusIndicator::Note(*static_cast<QWidget*>(watched),
                                 *static_cast<QFocusEvent*>(event));
        return false;
    }
};

} // namespace

void FocusIndicator::Track(QWidget& control)
{
    static FocusWatch watch;
    control.installEventFilter(&watch);
}

void FocusIndicator::Note(QWidget& control, const QFocusEvent& event)
{
    const bool byKeyboard = event.reason() == Qt::TabFocusReason ||
                            event.reason() == Qt::BacktabFocusReason ||
                            event.reason() == Qt::ShortcutFocusReason;
    // A focus that only comes back with the window keeps what it showed before.
    if (event.gotFocus() && event.reason() != Qt::ActiveWindowFocusReason)
        control.setProperty(kShownProperty, byKeyboard);
    control.update();
}

bool FocusIndicator::Shown(const QWidget& control)
{
    return control.hasFocus() && control.property(kShownProperty).toBool();
}

void FocusIndicator::Draw(QPainter& painter, const QWidget& control, const QRect& box, int inset)
{
    if (!Shown(control))
        return;
    if (inset < 0)
        inset = ControlLooks::kFocus.inset;
    painter.save();
    QPen pen(ControlLooks::kFocus.colour);
    pen.setStyle(Qt::DotLine);
    pen.setWidth(1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(inset, inset, -inset - 1, -inset - 1));
    painter.restore();
}

} // namespace KVX::KVX_Control
