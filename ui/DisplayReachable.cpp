#include "DisplayReachable.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace gravlok {

namespace {

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Whether Qt will go for the X server: no platform named, or xcb named first.
bool UsesX() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || *platform == '\0') {
        return !Set("WAYLAND_DISPLAY");
    }
    return std::string_view(platform).substr(0, 3) == "xcb";
}

}  // namespace

const char* DisplayProblem() {
    if (!UsesX()) {
        return nullptr;
    }
    if (!Set("DISPLAY")) {
        return "no display to show the windows on (DISPLAY is not set)";
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    return failed ? "cannot connect to the X display named by DISPLAY" : nullptr;
}

}  // namespace gravlok
