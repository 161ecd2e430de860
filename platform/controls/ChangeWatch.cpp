#include "ChangeWatch.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

namespace gravlok {

namespace {

bool SameTime(const timespec& one, const timespec& other) {
    return one.tv_sec == other.tv_sec && one.tv_nsec == other.tv_nsec;
}

}  // namespace

bool ChangeWatch::Stamp::operator==(const Stamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && SameTime(modified, other.modified) &&
           SameTime(changed, other.changed);
}

ChangeWatch::Stamp ChangeWatch::StampOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return {};
    }
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

ChangeWatch::ChangeWatch(QObject* parent) : QObject(parent) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(QuietMs);
    connect(&quiet_, &QTimer::timeout, this, &ChangeWatch::Settle);
    // Every notice starts the quiet moment again.
    const auto noticed = [this] { quiet_.start(); };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, noticed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, noticed);
}

void ChangeWatch::Watch(const QString& path) {
    if (path == path_) {
        return;
    }
    quiet_.stop();
    const QStringList watched = watcher_.files() + watcher_.directories();
    if (!watched.isEmpty()) {
        watcher_.removePaths(watched);
    }
    path_ = path;
    stamp_ = StampOf(path_);
    if (path_.isEmpty()) {
        return;
    }
    if (stamp_.exists) {
        watcher_.addPath(path_);
    }
    // A file replaced by another, or made again, shows only in the directory that holds it.
    if (!QFileInfo(path_).isDir()) {
        watcher_.addPath(QFileInfo(path_).absolutePath());
    }
}

void ChangeWatch::Settle() {
    // The file's own watch ends with the file it was on: follow the one now under the name.
    if (!watcher_.files().contains(path_) && !watcher_.directories().contains(path_) &&
        QFileInfo::exists(path_)) {
        watcher_.addPath(path_);
    }
    // Notices also come for the other files of the directory, and for this one's reads.
    const Stamp now = StampOf(path_);
    if (now == stamp_) {
        return;
    }
    stamp_ = now;
    emit Changed();
}

}  // namespace gravlok
