#include "InotifyHub.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace gravlok {

namespace {

// How a watch is set, beside what it is for.
constexpr std::uint32_t Flags = IN_ONLYDIR | IN_DONT_FOLLOW;

}  // namespace

std::shared_ptr<InotifyHub> InotifyHub::Of(InotifyCalls& calls) {
    static std::map<InotifyCalls*, std::weak_ptr<InotifyHub>> hubs;
    std::shared_ptr<InotifyHub> hub = hubs[&calls].lock();
    if (!hub) {
        hub = std::make_shared<InotifyHub>(calls);
        hubs[&calls] = hub;
    }
    return hub;
}

InotifyHub::InotifyHub(InotifyCalls& calls) : calls_(calls) {}

InotifyHub::~InotifyHub() {
    notifier_.reset();
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

bool InotifyHub::Open() {
    if (descriptor_ >= 0) {
        return true;
    }
    descriptor_ = calls_.Init(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor_ < 0) {
        return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { Read(); });
    return true;
}

int InotifyHub::Add(Watcher& watcher, const std::string& path, std::uint32_t mask) {
    if (!Open()) {
        return -1;
    }
    // Added to what others asked of the same file, never in place of it.
    const int watch = calls_.AddWatch(descriptor_, path.c_str(), mask | IN_MASK_ADD);
    if (watch < 0) {
        return -1;
    }
    Watch& entry = watches_[watch];
    entry.interests.push_back({&watcher, path, mask});
    entry.mask |= mask & IN_ALL_EVENTS;
    watchers_.insert(&watcher);
    return watch;
}

void InotifyHub::Remove(Watcher& watcher, int watch, std::uint32_t mask) {
    const auto found = watches_.find(watch);
    if (found == watches_.end()) {
        return;
    }
    std::vector<Interest>& interests = found->second.interests;
    const auto interest = std::find_if(interests.begin(), interests.end(), [&](const Interest& i) {
        return i.watcher == &watcher && i.mask == mask;
    });
    if (interest != interests.end()) {
        interests.erase(interest);
        Apply(watch);
    }
}

void InotifyHub::Forget(Watcher& watcher) {
    std::vector<std::pair<int, std::uint32_t>> held;
    for (const auto& [watch, entry] : watches_) {
        for (const Interest& interest : entry.interests) {
            if (interest.watcher == &watcher) {
                held.emplace_back(watch, interest.mask);
            }
        }
    }
    for (const auto& [watch, mask] : held) {
        Remove(watcher, watch, mask);
    }
    watchers_.erase(&watcher);
}

void InotifyHub::Apply(int watch) {
    Watch& entry = watches_.at(watch);
    if (entry.interests.empty()) {
        calls_.RemoveWatch(descriptor_, watch);
        watches_.erase(watch);
        return;
    }
    std::uint32_t wanted = 0;
    for (const Interest& interest : entry.interests) {
        wanted |= interest.mask & IN_ALL_EVENTS;
    }
    if (wanted == entry.mask) {
        return;
    }
    // Narrowed through the path of the latest interest, which led to the file a moment ago. Should
    // it lead elsewhere now, the watch stays as wide as it was (its watchers are handed only
    // what they asked for) and the other file's watch is put back as it was.
    const Interest& latest = entry.interests.back();
    const std::string path = latest.path;
    const int got = calls_.AddWatch(descriptor_, path.c_str(), wanted | (latest.mask & Flags));
    if (got == watch) {
        entry.mask = wanted;
    } else if (got >= 0) {
        const auto other = watches_.find(got);
        if (other == watches_.end()) {
            calls_.RemoveWatch(descriptor_, got);
        } else {
            calls_.AddWatch(descriptor_, path.c_str(), other->second.mask | IN_MASK_ADD);
        }
    }
}

void InotifyHub::Read() {
    // Kept alive while a watcher's reaction may end the last watch that holds it.
    const std::shared_ptr<InotifyHub> keep = shared_from_this();
    // Big enough for many notices at once; aligned as the notices are.
    alignas(inotify_event) char buffer[16 * 1024];
    std::vector<Notice> notices;
    for (;;) {
        const ssize_t length = ::read(descriptor_, buffer, sizeof buffer);
        if (length <= 0) {
            break;
        }
        for (ssize_t at = 0; at < length;) {
            const auto& event = *reinterpret_cast<const inotify_event*>(buffer + at);
            notices.push_back({event.wd, event.mask, event.len > 0 ? event.name : ""});
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
    }
    Deliver(notices);
}

void InotifyHub::Deliver(const std::vector<Notice>& notices) {
    std::vector<std::pair<Watcher*, std::vector<Notice>>> batches;
    const auto hand = [&](Watcher* watcher, const Notice& notice) {
        auto batch = std::find_if(batches.begin(), batches.end(),
                                  [&](const auto& b) { return b.first == watcher; });
        if (batch == batches.end()) {
            batches.push_back({watcher, {}});
            batch = std::prev(batches.end());
        }
        batch->second.push_back(notice);
    };
    for (const Notice& notice : notices) {
        if ((notice.mask & IN_Q_OVERFLOW) != 0) {
            for (Watcher* watcher : watchers_) {
                hand(watcher, notice);
            }
            continue;
        }
        const auto found = watches_.find(notice.watch);
        if (found == watches_.end()) {
            continue;
        }
        if ((notice.mask & IN_IGNORED) != 0) {
            // The system ended the watch (its file went): nothing more comes for it.
            watches_.erase(found);
            continue;
        }
        std::vector<Watcher*> told;
        for (const Interest& interest : found->second.interests) {
            const bool asked = (interest.mask & notice.mask & IN_ALL_EVENTS) != 0 ||
                               (notice.mask & IN_UNMOUNT) != 0;
            if (asked && std::find(told.begin(), told.end(), interest.watcher) == told.end()) {
                told.push_back(interest.watcher);
                hand(interest.watcher, notice);
            }
        }
    }
    for (const auto& [watcher, batch] : batches) {
        // A watcher that an earlier one's reaction ended hears nothing.
        if (watchers_.count(watcher) != 0) {
            watcher->Take(batch);
        }
    }
}

}  // namespace gravlok
