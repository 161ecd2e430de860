/*
 * Predicts whether Qt will find a display before Qt tries. It lists the platforms Qt would try in
 * order and tests xcb by opening an X connection and Wayland by connecting to the compositor's
 * socket. It returns null as soon as one platform works, and otherwise the first failing
 * platform's message. Platforms other than xcb and wayland* count as reachable. The messages
 * returned are string literals, which the caller must not free.
 */
#include "DisplayReachable.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace gravlok {

namespace {

// An empty variable counts as unset, so DISPLAY= means no display.
const char* Value(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// The platforms Qt tries in turn: the ";"-separated list QT_QPA_PLATFORM names (each perhaps with
// ":options"), otherwise Wayland first in a Wayland session, then X.
std::vector<std::string> PlatformsToTry() {
    if (const char* named = Value("QT_QPA_PLATFORM")) {
        std::vector<std::string> platforms;
        std::string_view rest = named;
        while (!rest.empty()) {
            // find gives npos when no ';' remains, and substr(0, npos) then takes the rest.
            const std::string_view entry = rest.substr(0, rest.find(';'));
            if (!entry.empty()) {
                // Options are dropped: "wayland:opt;xcb" gives "wayland", then "xcb".
                platforms.emplace_back(entry.substr(0, entry.find(':')));
            }
            // Skips the entry and its ';'. The min keeps the last entry, which has no ';' after
            // it, from running past the end. Empty entries such as the middle one in "a;;b" are
            // skipped.
            rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
        }
        return platforms;
    }
    const char* session = Value("XDG_SESSION_TYPE");
    if (Value("WAYLAND_DISPLAY") != nullptr ||
        (session != nullptr && std::string_view(session) == "wayland")) {
        return {"wayland", "xcb"};
    }
    return {"xcb"};
}

const char* XProblem() {
    if (Value("DISPLAY") == nullptr) {
        return "no display to show the windows on (DISPLAY is not set)";
    }
    // A null name makes xcb read DISPLAY. xcb_connect returns a connection object even on failure,
    // so it is disconnected in either case.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    return failed ? "cannot connect to the X display named by DISPLAY" : nullptr;
}

bool Connects(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for a terminating zero, which address{} supplies, so a path filling the
    // whole field is refused.
    if (socketPath.size() >= sizeof(address.sun_path)) {
        return false;
    }
    socketPath.copy(address.sun_path, socketPath.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return false;
    }
    const bool connected =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(socket);
    return connected;
}

// Finds the compositor's socket as the Wayland client library does.
const char* WaylandProblem() {
    // A connection the compositor handed over is there already, and may be taken only once.
    if (Value("WAYLAND_SOCKET") != nullptr) {
        return nullptr;
    }
    const char* named = Value("WAYLAND_DISPLAY");
    const std::string name = named != nullptr ? named : "wayland-0";
    std::string socketPath = name;
    // An absolute WAYLAND_DISPLAY is used as given; a relative name is resolved inside
    // XDG_RUNTIME_DIR, which must itself be absolute.
    if (name.front() != '/') {
        const char* runtime = Value("XDG_RUNTIME_DIR");
        if (runtime == nullptr || *runtime != '/') {
            return "no Wayland compositor to show the windows on (XDG_RUNTIME_DIR is not set)";
        }
        socketPath = std::string(runtime) + "/" + name;
    }
    if (Connects(socketPath)) {
        return nullptr;
    }
    return named != nullptr ? "cannot connect to the Wayland compositor named by WAYLAND_DISPLAY"
                            : "no Wayland compositor to show the windows on (WAYLAND_DISPLAY is "
                              "not set and there is no wayland-0)";
}

// Platforms other than these two are left to Qt.
const char* ProblemWith(const std::string& platform) {
    if (platform == "xcb") {
        return XProblem();
    }
    // A prefix match, so variants such as "wayland-egl" are checked the same way.
    if (platform.starts_with("wayland")) {
        return WaylandProblem();
    }
    return nullptr;
}

}  // namespace

const char* DisplayProblem() {
    const char* firstProblem = nullptr;
    for (const std::string& platform : PlatformsToTry()) {
        const char* problem = ProblemWith(platform);
        if (problem == nullptr) {
            return nullptr;
        }
        // Only the first failure is kept: if wayland and then xcb both fail, the Wayland message
        // is returned.
        if (firstProblem == nullptr) {
            firstProblem = problem;
        }
    }
    return firstProblem;
}

}  // namespace gravlok
