#include "Directories.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <memory>

#include "IoError.h"

namespace gravlok {

namespace {

const QString RootPath = QStringLiteral("/");
// The kernel's name for the link to a current directory that has been removed ends in this.
const QString DeletedSuffix = QStringLiteral(" (deleted)");

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

// A link or an entry of unknown type is looked up with the link followed.
bool IsDirectory(DIR* directory, const dirent& entry) {
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
        return entry.d_type == DT_DIR;
    }
    struct stat status {};
    return ::fstatat(::dirfd(directory), entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

bool SortsBefore(const QString& name, const QString& other) {
    const int order = name.compare(other, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : name < other;
}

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

QStringList SubDirectoryNames(const QString& directory) {
    const std::unique_ptr<DIR, DirectoryCloser> handle(
        ::opendir(QFile::encodeName(directory).constData()));
    QStringList names;
    if (!handle) {
        return names;
    }
    while (const dirent* entry = ::readdir(handle.get())) {
        // Hidden names, "." and ".." among them, start with ".".
        if (entry->d_name[0] != '.' && IsDirectory(handle.get(), *entry)) {
            names.append(QFile::decodeName(entry->d_name));
        }
    }
    std::sort(names.begin(), names.end(), SortsBefore);
    return names;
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
