#include "pageframe/KVX_PopupBase.h"

#include <QKeyEvent>
#include <QPalette>

namespace KVX::KVX_Frame
{

KVX_PopupBase::KVX_PopupBase(int templateId, QWidget* parent)
    : QWidget(parent), m_nTemplateId(templateId)
{
    // The palette is inherited by the page's children, so labels, group boxes and check
    // boxes paint on white as well.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
}

void KVX_PopupBase::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape are not the page's: leave them to the main window.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->ignore();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace KVX::KVX_Frame
