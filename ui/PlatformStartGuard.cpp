#include "PlatformStartGuard.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace gravlok {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// One guard at a time: the message handler is a plain function.
const char* programName = "";
QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> heldMessages;

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // The only fatal message while the application object starts: no platform could start.
    if (type == QtFatalMsg) {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (platform.isEmpty()) {
            std::fprintf(stderr, "%s: Qt could not start a window system platform\n", programName);
        } else {
            std::fprintf(stderr,
                         "%s: Qt could not start the window system platform \"%s\" (is its "
                         "plugin installed?)\n",
                         programName, platform.constData());
        }
        std::fflush(stderr);
        // Qt is half started: nothing may be cleaned up on the way out.
        std::_Exit(EXIT_FAILURE);
    }
    heldMessages.push_back({type, QByteArray(context.category), text});
}

}  // namespace

PlatformStartGuard::PlatformStartGuard(const char* name) {
    programName = name;
    previousHandler = qInstallMessageHandler(Hold);
}

PlatformStartGuard::~PlatformStartGuard() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& message : heldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    heldMessages.clear();
}

}  // namespace gravlok
