#pragma once

#include <QString>
#include <QStringList>

namespace gravlok {

// The drive every path lies on in the end: "/".
QString RootDrive();

// The mount paths of the mounted file systems that can be read: the root first, the others in
// name order.
QStringList MountedDrives();

// The mount path of the file system that holds `path` as the path is named, links on the way
// not followed (the directory list shows the path as it was reached); "/" when the path cannot
// be resolved.
QString DriveOf(const QString& path);

}  // namespace gravlok
