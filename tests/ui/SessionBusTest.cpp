/*
 * Checks SessionBusCanBeFound against a table of cases, each with an address, a runtime directory
 * and a search path. A given address, a "bus" entry in the runtime directory, or a runnable
 * dbus-launch on the search path each counts as found. A dbus-launch that was never made
 * executable does not, and neither does nothing at all.
 */
#include "SessionBus.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "TempDir.h"

namespace gravlok {
namespace {

TEST(SessionBus, IsLookedForWhereverDBusCouldFindOne) {
    const TempDir withBus;
    withBus.Write("bus", "");
    const TempDir withoutBus;
    const TempDir launcher;
    ::chmod(launcher.Write("dbus-launch", "#!/bin/sh\n").c_str(), 0755);
    const TempDir notRunnable;
    notRunnable.Write("dbus-launch", "");
    struct Case {
        const char* what;
        const char* address;
        std::string runtimeDirectory;
        std::string searchPath;
        bool found;
    };
    // Each search path lists a missing directory first, so finding dbus-launch needs the lookup to
    // go on to the next entry. An empty address with no socket is what sends the lookup to the
    // path.
    const Case cases[] = {
        {"an address", "unix:path=/run/user/1000/bus", "", "", true},
        {"a socket in the runtime directory", nullptr, withBus.Path(), "", true},
        {"dbus-launch on the path", "", withoutBus.Path(), "/nonexistent:" + launcher.Path(), true},
        {"none of them", "", withoutBus.Path(), "/nonexistent:" + notRunnable.Path(), false},
        {"nothing set", nullptr, "", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SessionBusCanBeFound(c.address, c.runtimeDirectory.c_str(), c.searchPath.c_str()),
                  c.found)
            << c.what;
    }
}

}  // namespace
}  // namespace gravlok
