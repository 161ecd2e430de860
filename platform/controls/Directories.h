#pragma once

#include <QString>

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

// The nearest directory above `path` that can be opened; "/" when none below it can.
QString NearestOpenableParent(const QString& path);

}  // namespace gravlok
