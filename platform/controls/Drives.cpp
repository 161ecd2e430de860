#include "Drives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace gravlok {

namespace {
const QString RootPath = QStringLiteral("/");
}

QString RootDrive() {
    return RootPath;
}

QStringList MountedDrives() {
    QStringList drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !drives.contains(volume.rootPath())) {
            drives.append(volume.rootPath());
        }
    }
    drives.removeAll(RootPath);
    std::sort(drives.begin(), drives.end());
    drives.prepend(RootPath);
    return drives;
}

QString DriveOf(const QString& path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // Up from the path itself until the file system's root lies on the path as it is named: a
    // link on the way leads to another file system, and its drive is not the path's.
    for (QString part = clean; QDir::isAbsolutePath(part) && part != RootPath;
         part = QFileInfo(part).path()) {
        const QStorageInfo volume(part);
        QString root = volume.rootPath();
        const bool onPath = root == RootPath || clean == root || clean.startsWith(root + u'/');
        if (volume.isValid() && onPath) {
            return root;
        }
    }
    return RootPath;
}

}  // namespace gravlok
