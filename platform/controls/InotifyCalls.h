#pragma once

#include <cstdint>

namespace gravlok {

// The calls of the system's file notification (inotify) that ChangeWatch makes, so a test can
// hand in calls that refuse as a system at its limits does.
class InotifyCalls {
  public:
    virtual ~InotifyCalls() = default;

    // The calls the system has.
    static InotifyCalls& System();

    // As inotify_init1, inotify_add_watch and inotify_rm_watch: -1 with errno set on failure.
    virtual int Init(int flags);
    virtual int AddWatch(int descriptor, const char* path, std::uint32_t mask);
    virtual int RemoveWatch(int descriptor, int watch);
};

}  // namespace gravlok
