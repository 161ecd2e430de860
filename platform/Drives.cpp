/*
 * Gathers the mount paths of valid, ready volumes once each, puts the root first and the rest in
 * sorted order, and gives for a path the longest mount path that equals it or lies above it, else
 * the root.
 */
#include "Drives.h"

#include <QDir>
#include <QStorageInfo>
#include <algorithm>

namespace gravlok {

namespace {
const QString RootPath = QStringLiteral("/");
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
    QString drive = RootPath;
    for (const QString& mount : MountedDrives()) {
        // The added slash keeps /mnt/a from holding /mnt/ab.
        const bool holds = clean == mount || clean.startsWith(mount + u'/');
        if (holds && mount.size() > drive.size()) {
            drive = mount;
        }
    }
    return drive;
}

}  // namespace gravlok
