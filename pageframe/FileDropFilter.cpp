/*
 * Turns drops onto a widget into a signal with the local paths they carry. Drag and drop events
 * pass the same test, enabled and at least one local file, and end here whatever the answer; other
 * event types go on to the base class.
 */
#include "pageframe/FileDropFilter.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

FileDropFilter::FileDropFilter(QWidget* target) : QObject(target)
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

QStringList FileDropFilter::LocalFiles(const QDropEvent& event)
{
    QStringList paths;
    const QMimeData* mime = event.mimeData();
    if (mime == nullptr || !mime->hasUrls())
        return paths;
    // A mixed drag is taken in part: two local files and a web link give two paths.
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    return paths;
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (m_bEnabled && !LocalFiles(*drag).isEmpty())
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Consuming the event keeps the widget's own drag handling from changing the answer.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = LocalFiles(*drop);
        if (!m_bEnabled || paths.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        emit FilesDropped(paths);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
