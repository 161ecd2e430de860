#pragma once

#include <QSocketNotifier>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "InotifyCalls.h"

namespace gravlok {

// The one file notification descriptor (inotify) the program's watches share, so a change that
// several of them follow (the open map and the list of its directory) wakes the program once
// and is read once. The system gives one watch for a file however many ask for it; this keeps
// what each asked for, sets the watch to all of it together, and hands each only the notices
// it asked for.
class InotifyHub : public std::enable_shared_from_this<InotifyHub> {
  public:
    struct Notice {
        int watch = -1;  // -1 with IN_Q_OVERFLOW: notices were lost, for every watcher
        std::uint32_t mask = 0;
        std::string name;  // the entry of a directory it is about; "" for the watched file itself
    };
    // What a watch is for: takes the notices of one wake-up, in order.
    class Watcher {
      public:
        virtual void Take(const std::vector<Notice>& notices) = 0;

      protected:
        ~Watcher() = default;
    };

    // The hub of the calls, made when none lives.
    static std::shared_ptr<InotifyHub> Of(InotifyCalls& calls);

    explicit InotifyHub(InotifyCalls& calls);
    ~InotifyHub();
    InotifyHub(const InotifyHub&) = delete;
    InotifyHub& operator=(const InotifyHub&) = delete;

    // Watches the file at `path` for the watcher's events in `mask` (with IN_ONLYDIR or
    // IN_DONT_FOLLOW as the system has them): the watch, the same for every path of one file;
    // -1 with errno set when the system refuses.
    int Add(Watcher& watcher, const std::string& path, std::uint32_t mask);
    // Ends one Add of the watcher's with that watch and mask; the system's watch ends with the
    // last. A watch the system has ended already (its file gone) changes nothing.
    void Remove(Watcher& watcher, int watch, std::uint32_t mask);
    // Ends every Add of the watcher's; it is told nothing more.
    void Forget(Watcher& watcher);

  private:
    struct Interest {
        Watcher* watcher;
        std::string path;
        std::uint32_t mask;
    };
    struct Watch {
        std::vector<Interest> interests;
        std::uint32_t mask = 0;  // what the system's watch is set to
    };

    bool Open();
    // Sets the system's watch to what its interests ask together, or ends it.
    void Apply(int watch);
    void Read();
    void Deliver(const std::vector<Notice>& notices);

    InotifyCalls& calls_;
    int descriptor_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::map<int, Watch> watches_;
    std::set<Watcher*> watchers_;
};

}  // namespace gravlok
