/*
 * Points XDG_RUNTIME_DIR at a fresh temporary directory when the variable is empty or unset.
 * Remove unsets it again and lets the directory go; both leave a variable that came set from the
 * environment untouched.
 */
#include "RuntimeDirectoryStandIn.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace gravlok {

RuntimeDirectoryStandIn::RuntimeDirectoryStandIn() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        return;
    }
    directory_.emplace(QDir::tempPath() + QStringLiteral("/qvl2png-runtime-XXXXXX"));
    if (!directory_->isValid()) {
        // Then Qt makes its own, as without the stand-in.
        directory_.reset();
        return;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(directory_->path()));
}

void RuntimeDirectoryStandIn::Remove() {
    if (directory_) {
        // The variable is unset before the directory goes, so it never names a removed directory.
        qunsetenv("XDG_RUNTIME_DIR");
        directory_.reset();
    }
}

}  // namespace gravlok
