#include "ChangeWatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gravlok {

namespace {

// What the directories on the way down are watched for: their entries coming and going, and
// themselves going.
constexpr std::uint32_t EntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr std::uint32_t SelfEvents = IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::uint32_t WayDown = EntryEvents | SelfEvents | IN_ONLYDIR;
// And what the file followed is watched for, in its directory and through a link.
constexpr std::uint32_t Writes = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB;

bool SameTime(const timespec& one, const timespec& other) {
    return one.tv_sec == other.tv_sec && one.tv_nsec == other.tv_nsec;
}

bool IsLink(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::string CurrentDirectory() {
    std::string directory(4096, '\0');
    while (::getcwd(directory.data(), directory.size()) == nullptr && errno == ERANGE) {
        directory.resize(directory.size() * 2);
    }
    directory.resize(std::strlen(directory.c_str()));
    return directory;
}

// The names on the way from the root down to `path`; a relative path starts at the working
// directory.
std::vector<std::string> NamesOnTheWay(const std::string& path) {
    const std::string absolute = path.front() == '/' ? path : CurrentDirectory() + "/" + path;
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= absolute.size()) {
        const std::size_t end = std::min(absolute.find('/', start), absolute.size());
        const std::string name = absolute.substr(start, end - start);
        if (name == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    return names;
}

// Why the system refused, in the words of its limits, which the user can raise.
std::string Refusal(int error) {
    if (error == ENOSPC) {
        return "the system's limit fs.inotify.max_user_watches is reached (raise it with sysctl)";
    }
    if (error == EMFILE) {
        return "the system's limit fs.inotify.max_user_instances is reached (raise it with sysctl)";
    }
    return std::strerror(error);
}

// Says once in the program's run that the system refused, and why.
void SayRefused(int error) {
    static bool said = false;
    if (said) {
        return;
    }
    said = true;
    const QByteArray program = QCoreApplication::applicationName().toLocal8Bit();
    std::fprintf(stderr,
                 "%s: cannot follow changes on disk: %s; a file followed is checked once a second "
                 "instead\n",
                 program.isEmpty() ? "program" : program.constData(), Refusal(error).c_str());
}

}  // namespace

bool ChangeWatch::Stamp::operator==(const Stamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && SameTime(modified, other.modified) &&
           SameTime(changed, other.changed);
}

ChangeWatch::Stamp ChangeWatch::StampOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return {};
    }
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

ChangeWatch::ChangeWatch(QObject* parent, InotifyCalls& calls) : QObject(parent), calls_(calls) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(QuietMs);
    connect(&quiet_, &QTimer::timeout, this, &ChangeWatch::Changed);
    // Not started again by later names: a directory in constant churn is still followed.
    batch_.setSingleShot(true);
    batch_.setInterval(QuietMs);
    connect(&batch_, &QTimer::timeout, this, [this] {
        const std::vector<std::string> names(pendingNames_.begin(), pendingNames_.end());
        pendingNames_.clear();
        emit NamesChanged(names);
    });
    stampTimer_.setInterval(StampCheckMs);
    connect(&stampTimer_, &QTimer::timeout, this, &ChangeWatch::CheckStamp);
}

ChangeWatch::~ChangeWatch() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

void ChangeWatch::SetQuietMoment(int ms) {
    quiet_.setInterval(ms);
    batch_.setInterval(ms);
}

void ChangeWatch::WatchFile(const std::string& path) {
    Watch(path, Kind::File);
}

void ChangeWatch::WatchDirectory(const std::string& path) {
    Watch(path, Kind::Directory);
}

void ChangeWatch::Watch(const std::string& path, Kind kind) {
    if (path == path_ && kind == kind_) {
        return;
    }
    Clear();
    path_ = path;
    kind_ = kind;
    if (path_.empty()) {
        return;
    }
    if (descriptor_ < 0) {
        descriptor_ = calls_.Init(IN_NONBLOCK | IN_CLOEXEC);
        if (descriptor_ < 0) {
            Refuse(errno);
            return;
        }
        notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &ChangeWatch::ReadNotices);
    }
    std::string directory = "/";
    for (const std::string& name : NamesOnTheWay(path_)) {
        levels_.push_back({directory, name});
        if (directory.size() > 1) {
            directory += '/';
        }
        directory += name;
    }
    if (kind_ == Kind::Directory) {
        levels_.push_back({directory, {}});
    }
    Rewatch();
}

void ChangeWatch::Clear() {
    quiet_.stop();
    batch_.stop();
    pendingNames_.clear();
    stampTimer_.stop();
    refused_ = false;
    for (Level& level : levels_) {
        if (level.watch >= 0) {
            calls_.RemoveWatch(descriptor_, level.watch);
        }
    }
    levels_.clear();
    if (linkWatch_ >= 0) {
        calls_.RemoveWatch(descriptor_, linkWatch_);
        linkWatch_ = -1;
    }
}

std::uint32_t ChangeWatch::MaskOf(std::size_t level) const {
    const bool last = level + 1 == levels_.size();
    // The same directory can be two levels (a link back up): IN_MASK_ADD keeps both masks.
    return WayDown | (last && kind_ == Kind::File ? Writes : 0) | IN_MASK_ADD;
}

bool ChangeWatch::Rewatch() {
    std::vector<int> before;
    for (const Level& level : levels_) {
        before.push_back(level.watch);
    }
    before.push_back(linkWatch_);
    // Added before the old ones go, so a directory still on the way is never left unwatched.
    bool there = true;
    for (std::size_t index = 0; index < levels_.size(); ++index) {
        Level& level = levels_[index];
        level.watch =
            there ? calls_.AddWatch(descriptor_, level.directory.c_str(), MaskOf(index)) : -1;
        if (level.watch < 0 && there) {
            if (errno == ENOSPC) {
                Refuse(ENOSPC);
                return true;
            }
            // Not there (or no directory): the level above tells when it comes.
            there = false;
        }
    }
    linkWatch_ = -1;
    if (there && kind_ == Kind::File && IsLink(path_)) {
        linkWatch_ = calls_.AddWatch(descriptor_, path_.c_str(), Writes | SelfEvents);
        if (linkWatch_ < 0 && errno == ENOSPC) {
            Refuse(ENOSPC);
            return true;
        }
    }
    std::vector<int> after;
    for (const Level& level : levels_) {
        after.push_back(level.watch);
    }
    after.push_back(linkWatch_);
    for (const int watch : before) {
        if (watch >= 0 && std::find(after.begin(), after.end(), watch) == after.end()) {
            calls_.RemoveWatch(descriptor_, watch);
        }
    }
    return before != after;
}

void ChangeWatch::Refuse(int error) {
    const std::string path = path_;
    const Kind kind = kind_;
    Clear();
    path_ = path;
    kind_ = kind;
    refused_ = true;
    SayRefused(error);
    stamp_ = StampOf(path_);
    SetStampCheck(stampCheck_);
}

void ChangeWatch::SetStampCheck(bool on) {
    stampCheck_ = on;
    if (on && refused_ && kind_ == Kind::File) {
        if (!stampTimer_.isActive()) {
            stampTimer_.start();
        }
    } else {
        stampTimer_.stop();
    }
}

void ChangeWatch::CheckStamp() {
    const Stamp now = StampOf(path_);
    if (now == stamp_) {
        return;
    }
    stamp_ = now;
    emit Changed();
}

void ChangeWatch::ReadNotices() {
    // Big enough for many notices at once; aligned as the notices are.
    alignas(inotify_event) char buffer[16 * 1024];
    Notice notice;
    for (;;) {
        const ssize_t length = ::read(descriptor_, buffer, sizeof buffer);
        if (length <= 0) {
            break;
        }
        for (ssize_t at = 0; at < length;) {
            const auto& event = *reinterpret_cast<const inotify_event*>(buffer + at);
            Take(event, notice);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
    }
    Act(notice);
}

void ChangeWatch::Take(const ::inotify_event& event, Notice& notice) const {
    if ((event.mask & IN_Q_OVERFLOW) != 0) {
        notice.overflow = true;
        return;
    }
    if (event.wd == linkWatch_) {
        notice.readNow |= (event.mask & IN_CLOSE_WRITE) != 0;
        notice.readLater |= (event.mask & (IN_MODIFY | IN_ATTRIB)) != 0;
        notice.rewatch |= (event.mask & SelfEvents) != 0;
    }
    const std::string name = event.len > 0 ? std::string(event.name) : std::string();
    for (std::size_t index = 0; index < levels_.size(); ++index) {
        const Level& level = levels_[index];
        if (level.watch != event.wd) {
            continue;
        }
        if ((event.mask & (SelfEvents | IN_UNMOUNT)) != 0) {
            notice.rewatch = true;
        } else if (level.name.empty()) {
            if (!name.empty()) {
                notice.names.push_back(name);
            }
        } else if (name == level.name) {
            const bool last = index + 1 == levels_.size();
            if (!last || kind_ == Kind::Directory) {
                notice.rewatch = true;
                continue;
            }
            notice.readNow |= (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0;
            notice.readLater |= (event.mask & (IN_MODIFY | IN_CREATE | IN_ATTRIB)) != 0;
            // Whether the file there now is a link decides what else to watch.
            notice.rewatch |= (event.mask & EntryEvents) != 0;
        }
    }
}

void ChangeWatch::Act(const Notice& notice) {
    // The way down led elsewhere: what is at the path now is another file or directory.
    const bool replaced = (notice.rewatch && Rewatch()) || notice.overflow;
    if (notice.overflow) {
        Rewatch();
    }
    if (refused_) {
        return;
    }
    if (kind_ == Kind::Directory) {
        if (replaced) {
            batch_.stop();
            pendingNames_.clear();
            emit Changed();
            return;
        }
        pendingNames_.insert(notice.names.begin(), notice.names.end());
        if (!pendingNames_.empty() && !batch_.isActive()) {
            batch_.start();
        }
        return;
    }
    if (notice.readNow || replaced) {
        quiet_.stop();
        emit Changed();
    } else if (notice.readLater) {
        quiet_.start();
    }
}

}  // namespace gravlok
