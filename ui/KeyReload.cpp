#include "KeyReload.h"

#include <QCoreApplication>
#include <utility>

const QEvent::Type KeyReload::ReadType = static_cast<QEvent::Type>(QEvent::registerEventType());

void KeyReload::Request(const std::string& path) {
    if (waiting_ == path) {
        return;
    }
    std::optional<std::string> earlier = std::exchange(waiting_, path);
    if (!posted_) {
        // Below the priority of every input event: the keys queued now are all delivered, and
        // ask for their reads, before this one is.
        posted_ = true;
        QCoreApplication::postEvent(this, new QEvent(ReadType), Qt::LowEventPriority);
    }
    if (earlier) {
        emit Due(*earlier);
    }
}

void KeyReload::BeforeReading(const std::string& path) {
    std::optional<std::string> waiting = std::exchange(waiting_, std::nullopt);
    if (waiting && *waiting != path) {
        emit Due(*waiting);
    }
}

bool KeyReload::event(QEvent* event) {
    if (event->type() != ReadType) {
        return QObject::event(event);
    }
    posted_ = false;
    if (std::optional<std::string> path = std::exchange(waiting_, std::nullopt)) {
        emit Due(*path);
    }
    return true;
}
