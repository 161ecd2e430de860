#include "Directories.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "IoError.h"

namespace gravlok {

namespace {

const QString RootPath = QStringLiteral("/");
// The kernel's name for the link to a current directory that has been removed ends in this.
const QString DeletedSuffix = QStringLiteral(" (deleted)");

}  // namespace

// opendir asks for a directory, so a FIFO or a device is refused without being opened.
int DirectoryOpenError(const QString& path) {
    DIR* directory = ::opendir(QFile::encodeName(path).constData());
    if (directory == nullptr) {
        return errno;
    }
    ::closedir(directory);
    return 0;
}

QString CurrentDirectory() {
    QString current = QDir::currentPath();
    if (!current.isEmpty()) {
        return current;
    }
    // The system no longer gives the path of a deleted directory, but still names it.
    QString former = QFileInfo(QStringLiteral("/proc/self/cwd")).symLinkTarget();
    if (former.endsWith(DeletedSuffix)) {
        former.chop(DeletedSuffix.size());
    }
    return QDir::isAbsolutePath(former) ? QDir::cleanPath(former) : RootPath;
}

int DirectoryError(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return errno;
    }
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

void RequireDirectory(const QString& path) {
    if (const int error = DirectoryOpenError(path)) {
        throw IoError(error);
    }
}

QString NearestOpenableParent(const QString& path) {
    QString parent = QDir::cleanPath(path);
    while (QDir::isAbsolutePath(parent) && parent != RootPath) {
        parent = QFileInfo(parent).path();
        if (DirectoryOpenError(parent) == 0) {
            return parent;
        }
    }
    return RootPath;
}

}  // namespace gravlok
