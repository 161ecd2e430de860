#include "Drives.h"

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
    const QStorageInfo volume(path);
    return volume.isValid() ? volume.rootPath() : RootPath;
}

}  // namespace gravlok
