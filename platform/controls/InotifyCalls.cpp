/*
 * Forwards each call unchanged to the system's inotify function, its result and errno included.
 */
#include "InotifyCalls.h"

#include <sys/inotify.h>

namespace gravlok {

// One instance for the program's life; InotifyHub::Of keys its hubs on this address.
InotifyCalls& InotifyCalls::System() {
    static InotifyCalls calls;
    return calls;
}

int InotifyCalls::Init(int flags) {
    return ::inotify_init1(flags);
}

int InotifyCalls::AddWatch(int descriptor, const char* path, std::uint32_t mask) {
    return ::inotify_add_watch(descriptor, path, mask);
}

int InotifyCalls::RemoveWatch(int descriptor, int watch) {
    return ::inotify_rm_watch(descriptor, watch);
}

}  // namespace gravlok
