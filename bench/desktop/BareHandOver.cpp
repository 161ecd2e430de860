// The floor for handing a path to the viewer running: a program of Qt Core and Qt D-Bus alone
// that makes the same Open call and waits for its answer. Exit code 0 once the viewer took it.
//
//   bare_hand_over ABSOLUTE-PATH

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    const QCoreApplication application(argc, argv);
    const QString name = QStringLiteral("org.gravlok.viewer");
    QDBusMessage call = QDBusMessage::createMethodCall(name, QStringLiteral("/org/gravlok/viewer"),
                                                       name, QStringLiteral("Open"));
    call << QByteArray(argv[1]);
    call.setAutoStartService(false);
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 500);
    return answer.type() == QDBusMessage::ReplyMessage ? 0 : 1;
}
