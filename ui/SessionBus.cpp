/*
 * Decides whether D-Bus could find a session bus. Where it could not, it points
 * DBUS_SESSION_BUS_ADDRESS at a path that refuses to connect. SkipSessionBusSearchWhereThereIsNone
 * reads the environment and passes it to SessionBusCanBeFound. That function checks three things
 * in order: the address, the runtime directory's "bus", then dbus-launch on the search path.
 */
#include "SessionBus.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace gravlok {
namespace {

bool IsSet(const char* value) {
    return value != nullptr && *value != '\0';
}

bool OnSearchPath(std::string_view searchPath, std::string_view program) {
    while (!searchPath.empty()) {
        // An empty entry stands for the current directory, so "/bin::/usr/bin" tries
        // "./dbus-launch" second.
        const std::string_view directory = searchPath.substr(0, searchPath.find(':'));
        const std::string candidate =
            std::string(directory.empty() ? "." : directory) + "/" + std::string(program);
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        // The last entry has no colon after it. min removes just its own length, so "/bin" removes
        // 4 bytes, not 5.
        searchPath.remove_prefix(std::min(searchPath.size(), directory.size() + 1));
    }
    return false;
}

}  // namespace

bool SessionBusCanBeFound(const char* address, const char* runtimeDirectory,
                          const char* searchPath) {
    if (IsSet(address)) {
        return true;
    }
    if (IsSet(runtimeDirectory) &&
        access((std::string(runtimeDirectory) + "/bus").c_str(), F_OK) == 0) {
        return true;
    }
    return IsSet(searchPath) && OnSearchPath(searchPath, "dbus-launch");
}

void SkipSessionBusSearchWhereThereIsNone() {
    if (IsSet(std::getenv("AT_SPI_BUS_ADDRESS")) ||
        SessionBusCanBeFound(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                             std::getenv("XDG_RUNTIME_DIR"), std::getenv("PATH"))) {
        return;
    }
    // Not a socket: connecting fails at once, as the search would have failed in the end.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", 1);
}

}  // namespace gravlok
