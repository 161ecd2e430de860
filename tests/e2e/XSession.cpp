#include "XSession.h"

#include <QDir>
#include <QFile>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

namespace gravlok::e2e {

namespace {

constexpr std::chrono::seconds ServerStartTimeout{15};
constexpr std::chrono::seconds WindowManagerStartTimeout{15};
constexpr std::chrono::milliseconds PollInterval{20};
// How long one window mapped to see whether the window manager frames it is waited for.
constexpr std::chrono::seconds ProbeTimeout{2};

QProcessEnvironment ClientEnvironment(const QString& display, const QTemporaryDir& scratch) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_SCALE_FACTOR");
    environment.remove("QT_SCREEN_SCALE_FACTORS");
    // The user's own settings (openbox's rc.xml among them) must not change what the tests see.
    environment.insert("XDG_CONFIG_HOME", scratch.filePath("config"));
    environment.insert("XDG_RUNTIME_DIR", scratch.filePath("runtime"));
    // No session bus, the user's or another test's: programs started for different tests, or
    // one after another, must not find each other through it. A path with no socket refuses at
    // once.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + scratch.filePath("no-bus"));
    environment.remove("DBUS_STARTER_ADDRESS");
    return environment;
}

// Whether the window manager frames a window mapped now, waiting for it until the deadline.
bool FramesAWindow(const QString& display, std::chrono::steady_clock::time_point deadline) {
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(
        xcb_connect(display.toLocal8Bit().constData(), nullptr), xcb_disconnect);
    if (xcb_connection_has_error(connection.get()) != 0) {
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    const xcb_window_t probe = xcb_generate_id(connection.get());
    xcb_create_window(connection.get(), XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(connection.get(), probe);
    bool framed = false;
    while (!framed && std::chrono::steady_clock::now() < deadline) {
        const std::unique_ptr<xcb_query_tree_reply_t, void (*)(void*)> tree(
            xcb_query_tree_reply(connection.get(), xcb_query_tree(connection.get(), probe),
                                 nullptr),
            std::free);
        framed = tree && tree->parent != screen->root;
        if (!framed) {
            std::this_thread::sleep_for(PollInterval);
        }
    }
    xcb_destroy_window(connection.get(), probe);
    xcb_flush(connection.get());
    return framed;
}

}  // namespace

XSession::XSession(QSize screenSize) : screenSize_(screenSize) {
    if (!scratch_.isValid()) {
        throw std::runtime_error("cannot create a scratch directory");
    }
    QDir(scratch_.path()).mkdir("config");
    QDir(scratch_.path()).mkdir("runtime");
    QFile::setPermissions(scratch_.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString screen = QString("%1x%2x24").arg(screenSize.width()).arg(screenSize.height());
    // -displayfd 1: the server picks a free display and prints its number once it accepts clients.
    // -cc 4: a true-colour default visual, as on any desktop.
    const QStringList arguments{"-displayfd", "1",         "-screen", "0",   screen,    "-cc",
                                "4",          "-nolisten", "tcp",     "-br", "-noreset"};
    server_ = std::make_unique<ChildProcess>(GRAVLOK_E2E_XVFB, arguments,
                                             QProcessEnvironment::systemEnvironment());
    const QByteArray number = server_->ReadLine(ServerStartTimeout);
    if (number.isEmpty()) {
        throw std::runtime_error("Xvfb did not report a display number");
    }
    environment_ = ClientEnvironment(":" + QString::fromLatin1(number), scratch_);
    windowManager_ =
        std::make_unique<ChildProcess>(GRAVLOK_E2E_OPENBOX, QStringList{"--sm-disable"},
                                       environment_, QString{}, scratch_.filePath("openbox.log"));
    AwaitWindowManager();
}

QString XSession::WindowManagerLog() const {
    QFile log(scratch_.filePath("openbox.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString{};
}

XSession::~XSession() {
    windowManager_.reset();
    sessionBus_.reset();
    server_.reset();
}

void XSession::StartSessionBus() {
    sessionBus_ = std::make_unique<ChildProcess>(
        GRAVLOK_E2E_DBUS_DAEMON, QStringList{"--session", "--nofork", "--print-address"},
        environment_);
    const QByteArray address = sessionBus_->ReadLine(ServerStartTimeout).trimmed();
    if (address.isEmpty()) {
        throw std::runtime_error("dbus-daemon did not report its address");
    }
    environment_.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(address));
}

void XSession::AwaitWindowManager() {
    const auto deadline = std::chrono::steady_clock::now() + WindowManagerStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int exitCode = 0;
        const QByteArray answer = RunCommand(
            GRAVLOK_E2E_XPROP, {"-root", "_NET_SUPPORTING_WM_CHECK"}, environment_, &exitCode);
        // openbox announces itself before it has read its settings, and a window mapped in
        // that moment was seen never to be managed: it is ready once it frames a window.
        if (exitCode == 0 && answer.contains("window id") &&
            FramesAWindow(environment_.value("DISPLAY"),
                          std::min(deadline, std::chrono::steady_clock::now() + ProbeTimeout))) {
            return;
        }
        if (!windowManager_->Running()) {
            throw std::runtime_error("openbox ended at start");
        }
        std::this_thread::sleep_for(PollInterval);
    }
    throw std::runtime_error("openbox did not take over the display");
}

}  // namespace gravlok::e2e
