#include "SingleViewer.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QMetaObject>
#include <climits>
#include <filesystem>
#include <system_error>
#include <utility>

#include "Application.h"

namespace {

const QString ServiceName = QStringLiteral("org.gravlok.viewer");
const QString ObjectPath = QStringLiteral("/org/gravlok/viewer");
// Long enough for a viewer that is busy reading a map; short enough that a start behind a
// viewer that hangs is not kept waiting long.
constexpr int AnswerTimeoutMs = 500;

// The running program has a working directory of its own. Joined as bytes: a name need not be
// valid in any encoding, and a ".." is left for the file system to follow, as it would be here.
// Empty when this program's working directory is gone.
QByteArray Absolute(const QByteArray& path) {
    if (path.startsWith('/')) {
        return path;
    }
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    return error ? QByteArray() : QByteArray::fromStdString(directory.native()) + '/' + path;
}

// Apart from the session bus connection Qt shares, which a core application would leave
// waiting for an event loop that never runs when the program goes on to make its windows.
const QString HandOverConnection = QStringLiteral("gravlok-hand-over");

SingleViewer::Handing Call(const QDBusConnection& bus, const QByteArray& path) {
    QDBusMessage call = QDBusMessage::createMethodCall(ServiceName, ObjectPath, ServiceName,
                                                       QStringLiteral("Open"));
    call << path;
    // Only a viewer that runs may take it; the bus starts none.
    call.setAutoStartService(false);
    const QDBusMessage answer = bus.call(call, QDBus::Block, AnswerTimeoutMs);
    if (answer.type() == QDBusMessage::ReplyMessage) {
        return SingleViewer::Handing::Taken;
    }
    switch (QDBusError(answer).type()) {
        case QDBusError::NoReply:
        case QDBusError::Timeout:
        case QDBusError::TimedOut:
            return SingleViewer::Handing::Unanswered;
        default:
            return SingleViewer::Handing::Refused;
    }
}

}  // namespace

SingleViewer::SingleViewer() {
    if (const gravlok::Application* application = gravlok::Application::Instance()) {
        connect(application, &gravlok::Application::ErrorBoxClosed, this,
                &SingleViewer::HandOnSoon);
    }
}

bool SingleViewer::Claim() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    // The object first: whoever finds the name finds Open behind it.
    if (!bus.registerObject(ObjectPath, this, QDBusConnection::ExportScriptableSlots)) {
        return false;
    }
    if (bus.registerService(ServiceName)) {
        return true;
    }
    bus.unregisterObject(ObjectPath);
    return false;
}

SingleViewer::Handing SingleViewer::HandOver(const QByteArray& path) {
    const QByteArray absolute = Absolute(path);
    if (absolute.isEmpty()) {
        return Handing::Refused;
    }
    Handing handing = Handing::Refused;
    {
        const QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, HandOverConnection);
        if (bus.isConnected()) {
            handing = Call(bus, absolute);
        }
    }
    QDBusConnection::disconnectFromBus(HandOverConnection);
    return handing;
}

void SingleViewer::Open(const QByteArray& path) {
    // The system takes a path of fewer bytes than PATH_MAX, its NUL included.
    if (!path.startsWith('/') || path.contains('\0') || path.size() >= PATH_MAX) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Open takes an absolute path without NUL bytes, shorter "
                                      "than %1 bytes.")
                           .arg(PATH_MAX));
        return;
    }
    waiting_ = path;
    HandOnSoon();
}

void SingleViewer::HandOnSoon() {
    if (!handOnPosted_) {
        handOnPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                handOnPosted_ = false;
                HandOn();
            },
            Qt::QueuedConnection);
    }
}

void SingleViewer::HandOn() {
    const gravlok::Application* application = gravlok::Application::Instance();
    // Opened now, the path would open inside that box's loop, and its own box over the other.
    // It waits; the end of the opening or of the box hands it on.
    if (opening_ || (application != nullptr && application->ShowsErrorBox())) {
        return;
    }
    opening_ = true;
    while (std::optional<QByteArray> path = std::exchange(waiting_, std::nullopt)) {
        emit PathHanded(path->toStdString());
    }
    opening_ = false;
}
