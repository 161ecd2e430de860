/*
 * Lets a window accept a drag only when it carries exactly one local file, and gives that file's
 * path as raw bytes. PathDrop filters the window's drag events and asks DroppedPath to test each
 * one. On a drop it accepts at once and emits Dropped later through the event queue.
 */
#include "PathDrop.h"

#include <QDropEvent>
#include <QUrl>

std::string DroppedPath(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    // No URL, several URLs, or a non-file URL give "".
    if (urls.size() != 1 || !urls.first().isLocalFile()) {
        return {};
    }
    // From the address's percent-encoded bytes: toLocalFile() goes through text, which turns a
    // name that is no valid UTF-8 into another name.
    const QUrl& url = urls.first();
    // A fully encoded path is plain ASCII, so toLatin1 loses nothing, and decoding it gives the
    // name's exact bytes.
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    const QString host = url.host();
    // As toLocalFile() has it, a host names a share: //host/path.
    return (host.isEmpty() ? QByteArray() : "//" + host.toUtf8()).toStdString() +
           path.toStdString();
}

PathDrop::PathDrop(QWidget& window) : QObject(&window) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool PathDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        // Each move is answered with the same test as the enter, so the drop stays accepted the
        // whole way.
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (!DroppedPath(*drag->mimeData()).empty()) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            // Returning true keeps the window from handling the drag itself.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::string path = DroppedPath(*drop->mimeData());
            if (path.empty()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // The path is captured by value because the lambda runs after this function has
            // returned.
            QMetaObject::invokeMethod(
                this, [this, path] { emit Dropped(path); }, Qt::QueuedConnection);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}
