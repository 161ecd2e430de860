#pragma once

#include <QString>
#include <QStringList>

namespace gravlok {

// The process's current directory; when that has been deleted, the path it had.
QString CurrentDirectory();

// 0 when `path` is a directory once links are followed, otherwise the system's error number that
// says why it is not (ENOTDIR for anything else that is there).
int DirectoryError(const QString& path);

// 0 when `path` opens as a directory, otherwise the system's error number that says why not
// (EACCES for one that may not be read). Never blocks, whatever the path names.
int DirectoryOpenError(const QString& path);

// Throws IoError when `path` cannot be opened as a directory: it is missing, is something else
// once links are followed, or may not be read. Never blocks, whatever the path names.
void RequireDirectory(const QString& path);

// The names of the directories in `directory`, links to directories included, hidden ones
// (starting with ".") left out, sorted without regard to case; names equal but for case in the
// order of their characters. Each entry's own type settles it where the file system reports one
// that is no link, so a directory of 100,000 maps costs one read and few stat calls. Empty when
// the directory cannot be read.
QStringList SubDirectoryNames(const QString& directory);

// The nearest directory above `path` that can be opened; "/" when none below it can.
QString NearestOpenableParent(const QString& path);

}  // namespace gravlok
