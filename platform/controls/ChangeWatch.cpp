#include "ChangeWatch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>

namespace gravlok {

namespace {

constexpr std::uint32_t SelfEvents = IN_DELETE_SELF | IN_MOVE_SELF;
// What a directory on the way is watched for: itself renamed away or removed, which is also how
// its entry in the directory above is replaced; nothing of its entries, so what happens among
// them (in /tmp, say) wakes nothing. Its mode is watched too (IN_ATTRIB) while the path cannot
// be followed for want of permission, to read the file again once it can; not otherwise, as the
// system tells a directory's IN_ATTRIB for each of its entries' modes and times as well.
constexpr std::uint32_t Passed = SelfEvents | IN_ONLYDIR;
constexpr std::uint32_t Mode = IN_ATTRIB;
// A link on the way, for itself: replaced or removed, the count of its names changes.
constexpr std::uint32_t LinkPassed = SelfEvents | IN_ATTRIB | IN_DONT_FOLLOW;
// What a directory holding a name that ends a stage (the file, a link to it, an entry not there
// yet) is watched for besides: its entries coming and going, and their modes and its own.
constexpr std::uint32_t EntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr std::uint32_t Names = Passed | EntryEvents | Mode;
// And what the directory of the file followed is watched for besides.
constexpr std::uint32_t Writes = IN_MODIFY | IN_CLOSE_WRITE;
// As many links as the system follows in one path.
constexpr int MaxLinks = 40;

bool SameTime(const timespec& one, const timespec& other) {
    return one.tv_sec == other.tv_sec && one.tv_nsec == other.tv_nsec;
}

bool Exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

// Whether permissions keep the program from reading what is at the path.
bool Forbidden(const std::string& path, bool directory) {
    return !path.empty() &&
           ::faccessat(AT_FDCWD, path.c_str(), directory ? R_OK | X_OK : R_OK, AT_EACCESS) != 0 &&
           errno == EACCES;
}

std::string CurrentDirectory() {
    std::string directory(4096, '\0');
    while (::getcwd(directory.data(), directory.size()) == nullptr && errno == ERANGE) {
        directory.resize(directory.size() * 2);
    }
    directory.resize(std::strlen(directory.c_str()));
    return directory;
}

// The names of a path, in order.
std::deque<std::string> NamesOf(const std::string& path) {
    std::deque<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) {
            names.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return names;
}

std::string Join(const std::string& directory, const std::string& name) {
    return directory == "/" ? directory + name : directory + "/" + name;
}

std::string Parent(const std::string& directory) {
    const std::size_t slash = directory.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : directory.substr(0, slash);
}

std::optional<std::string> LinkTarget(const std::string& path) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
        return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(length));
    return target;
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

bool ChangeWatch::Watched::operator==(const Watched& other) const {
    return path == other.path && watch == other.watch && names == other.names && all == other.all;
}

bool ChangeWatch::Route::operator==(const Route& other) const {
    return watched == other.watched && target == other.target;
}

ChangeWatch::ChangeWatch(QObject* parent, InotifyCalls& calls)
    : QObject(parent), hub_(InotifyHub::Of(calls)) {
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
    hub_->Forget(*this);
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
    if (!path_.empty()) {
        Rewatch();
    }
}

void ChangeWatch::Clear() {
    quiet_.stop();
    batch_.stop();
    pendingNames_.clear();
    stampTimer_.stop();
    refused_ = false;
    Release(route_);
}

void ChangeWatch::Release(Route& route) {
    for (const Watched& watched : route.watched) {
        if (watched.watch >= 0) {
            hub_->Remove(*this, watched.watch, watched.mask);
        }
    }
    route = {};
}

bool ChangeWatch::Want(Route& route, const std::string& path, std::uint32_t mask,
                       const std::string& name, bool all) {
    auto watched = std::find_if(route.watched.begin(), route.watched.end(),
                                [&](const Watched& w) { return w.path == path; });
    if (watched == route.watched.end()) {
        Watched added;
        added.path = path;
        route.watched.push_back(std::move(added));
        watched = std::prev(route.watched.end());
    }
    if (!name.empty()) {
        watched->names.insert(name);
    }
    watched->all |= all;
    const std::uint32_t wanted = watched->mask | mask;
    if (watched->watch >= 0 && wanted == watched->mask) {
        return true;
    }
    const int watch = hub_->Add(*this, path, wanted);
    if (watch < 0) {
        if (errno == ENOSPC || errno == EMFILE) {
            route.refusal = errno;
        }
        return false;
    }
    if (watched->watch >= 0) {
        hub_->Remove(*this, watched->watch, watched->mask);
    }
    watched->watch = watch;
    watched->mask = wanted;
    return true;
}

void ChangeWatch::Walk(Route& route, bool modes) {
    const std::uint32_t passed = modes ? Passed | Mode : Passed;
    const std::string absolute = path_.front() == '/' ? path_ : CurrentDirectory() + "/" + path_;
    std::deque<std::string> rest = NamesOf(absolute);
    std::string directory = "/";
    Want(route, directory, rest.empty() && kind_ == Kind::Directory ? Names : passed, {},
         rest.empty());
    int links = 0;
    while (!rest.empty()) {
        const std::string name = rest.front();
        rest.pop_front();
        if (name == "." || name == "..") {
            // Its directory was passed on the way here, as the system goes up from where it is.
            directory = name == "." ? directory : Parent(directory);
            continue;
        }
        const std::string path = Join(directory, name);
        const bool last = rest.empty();
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            // Not there, or not to be seen: its directory tells when that changes.
            route.forbidden |= errno == EACCES;
            Want(route, directory, Names, name);
            route.target = last ? path : std::string();
            return;
        }
        if (S_ISLNK(status.st_mode)) {
            const std::optional<std::string> leads = LinkTarget(path);
            // A link that ends a stage shares its directory's watch with the file or the list
            // there; one on the way is watched by itself, so the entries beside it wake nothing.
            if (!leads || ++links > MaxLinks || last || !Want(route, path, LinkPassed)) {
                Want(route, directory, Names, name);
            }
            if (!leads || links > MaxLinks) {
                return;
            }
            const std::deque<std::string> names = NamesOf(*leads);
            rest.insert(rest.begin(), names.begin(), names.end());
            if (leads->front() == '/') {
                directory.erase(1);  // back to the root
            }
            if (rest.empty()) {
                route.target = directory;
            }
            continue;
        }
        if (S_ISDIR(status.st_mode) && (!last || kind_ == Kind::Directory)) {
            if (!Want(route, path, last ? Names : passed, {}, last)) {
                // Not to be watched (not readable, say): its directory tells when that changes.
                Want(route, directory, Names, name);
            }
            directory = path;
            route.target = last ? path : std::string();
            continue;
        }
        // The file at the end, or what is no directory on the way.
        Want(route, directory, Names | (last && kind_ == Kind::File ? Writes : 0), name);
        route.target = last ? path : std::string();
        return;
    }
}

bool ChangeWatch::Rewatch() {
    // Walked before the old watches go, so a directory still on the way is never left unwatched.
    Route route;
    Walk(route, false);
    route.forbidden |= Forbidden(route.target, kind_ == Kind::Directory);
    if (route.forbidden) {
        Release(route);
        route.forbidden = true;
        Walk(route, true);
    }
    if (const int refusal = route.refusal; refusal != 0) {
        Release(route);
        Refuse(refusal);
        return true;
    }
    const bool elsewhere = !(route == route_);
    Release(route_);
    route_ = std::move(route);
    return elsewhere && (kind_ == Kind::Directory || Exists(route_.target));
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

void ChangeWatch::Take(const std::vector<InotifyHub::Notice>& notices) {
    Notice notice;
    for (const InotifyHub::Notice& event : notices) {
        Take(event, notice);
    }
    Act(notice);
}

void ChangeWatch::Take(const InotifyHub::Notice& event, Notice& notice) const {
    if ((event.mask & IN_Q_OVERFLOW) != 0) {
        notice.overflow = true;
        return;
    }
    for (const Watched& watched : route_.watched) {
        if (watched.watch != event.watch) {
            continue;
        }
        if (event.name.empty()) {
            // The directory or link itself: renamed, removed, or its mode changed.
            notice.rewatch = true;
            notice.reread |= (event.mask & IN_ATTRIB) != 0;
        } else if (watched.all) {
            if ((event.mask & EntryEvents) != 0) {
                notice.names.push_back(event.name);
            }
        } else if (watched.names.count(event.name) != 0) {
            if (kind_ == Kind::File && Join(watched.path, event.name) == route_.target) {
                notice.readNow |= (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0;
                notice.readLater |= (event.mask & (IN_MODIFY | IN_CREATE | IN_ATTRIB)) != 0;
                // Whether the file there now is a link decides what else to watch.
                notice.rewatch |= (event.mask & EntryEvents) != 0;
            } else {
                notice.rewatch |= (event.mask & (EntryEvents | IN_ATTRIB)) != 0;
            }
        }
    }
}

void ChangeWatch::Act(const Notice& notice) {
    // The way led elsewhere: what is at the path now is another file or directory.
    const bool replaced = (notice.rewatch || notice.overflow) && Rewatch();
    if (refused_) {
        return;
    }
    const bool again = replaced || notice.reread || notice.overflow;
    // A directory on the way was made unreadable since the walk: watched for its mode from now.
    if (kind_ == Kind::File && (notice.readNow || notice.readLater) && !route_.forbidden &&
        Forbidden(route_.target, false)) {
        Rewatch();
    }
    if (kind_ == Kind::Directory) {
        if (again) {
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
    if (notice.readNow || again) {
        quiet_.stop();
        emit Changed();
    } else if (notice.readLater) {
        quiet_.start();
    }
}

}  // namespace gravlok
