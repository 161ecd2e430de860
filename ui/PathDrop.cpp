#include "PathDrop.h"

#include <QDropEvent>

namespace {

const QString UriListType = QStringLiteral("text/uri-list");

}  // namespace

std::vector<std::string> DroppedUris(const QMimeData& data) {
    std::vector<std::string> uris;
    if (!data.hasFormat(UriListType)) {
        return uris;
    }
    // The list's own bytes: QMimeData::urls() goes through text, which turns a name that is no
    // valid UTF-8 into another name, and takes a comment line for an address.
    for (const QByteArray& line : data.data(UriListType).split('\n')) {
        const QByteArray uri = line.trimmed();
        if (!uri.isEmpty() && !uri.startsWith('#')) {
            uris.push_back(uri.toStdString());
        }
    }
    return uris;
}

PathDrop::PathDrop(QWidget& window) : QObject(&window) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool PathDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (!DroppedUris(*drag->mimeData()).empty()) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            std::vector<std::string> uris = DroppedUris(*drop->mimeData());
            if (uris.empty()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            QMetaObject::invokeMethod(
                this, [this, uris = std::move(uris)] { emit Dropped(uris); }, Qt::QueuedConnection);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}
