#pragma once

#include <QString>
#include <QStringList>

namespace gravlok {

// The mount paths of the mounted file systems that can be read: the root first, the others in
// name order.
QStringList MountedDrives();

// The mounted drive whose mount path `path` lies under by name, links not followed (the
// directory list shows the path as it was reached); "/" when no other one holds it.
QString DriveOf(const QString& path);

}  // namespace gravlok
