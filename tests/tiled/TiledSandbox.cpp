/*
 * Gives a test a private Tiled installation under a root folder, and small tmpfs disks to save
 * onto. PrepareTiled makes the folders, copies the extension into the user extensions folder and
 * writes a settings file, then points the caller's environment at them. ScratchDisk mounts its
 * disk when constructed and unmounts it when destroyed, but only if the mount worked. Between
 * those, Fill, Free and MakeReadOnly move the disk between full, writable and read-only states by
 * running mount. Failures go to GoogleTest as test failures or messages rather than exceptions.
 */
#include "TiledSandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace gravlok::tiled_test {

namespace {

// Runs a system tool to its end; what it wrote to its standard error when it failed, or "".
std::string Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Waits at most 20 seconds. On a timeout or a crash the child is killed and waited for again,
    // so no process outlives the call.
    if (!process.waitForFinished(20'000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return (program + " did not finish").toStdString();
    }
    if (process.exitCode() == 0) {
        return {};
    }
    const std::string errors = process.readAllStandardError().trimmed().toStdString();
    // A failure with a silent standard error still gives a non-empty message, so callers can treat
    // "" as success.
    return errors.empty() ? (program + " failed").toStdString() : errors;
}

}  // namespace

QString ExtensionSource() {
    const QString named = qEnvironmentVariable("GRAVLOK_TILED_EXTENSION");
    // A set, non-empty variable wins over the folder fixed at build time.
    return named.isEmpty() ? QStringLiteral(GRAVLOK_TILED_EXTENSION_DIR) : named;
}

QString PrepareTiled(const QString& root, QProcessEnvironment& environment) {
    QString extension = root + "/config/tiled/extensions/gravlok";
    if (!QDir().mkpath(extension) || !QDir().mkpath(root + "/home") ||
        !QDir().mkpath(root + "/runtime") || !QDir().mkpath(root + "/config/mapeditor.org")) {
        ADD_FAILURE() << "cannot make Tiled's folders under " << root.toStdString();
        return {};
    }
    ::chmod((root + "/runtime").toLocal8Bit().constData(), 0700);
    const QDir source(ExtensionSource());
    const QStringList files = source.entryList(QDir::Files);
    if (!files.contains(QStringLiteral("gravlok-qvl.js"))) {
        ADD_FAILURE() << "no extension in " << source.path().toStdString();
        return {};
    }
    for (const QString& file : files) {
        // QFile::copy does not overwrite, so preparing the same root twice fails here.
        if (!QFile::copy(source.filePath(file), extension + "/" + file)) {
            ADD_FAILURE() << "cannot copy " << file.toStdString();
            return {};
        }
    }
    QFile settings(root + "/config/mapeditor.org/tiled.conf");
    if (!settings.open(QIODevice::WriteOnly) ||
        settings.write("[Install]\nCheckForUpdates=false\nDisplayNews=false\n") < 0) {
        ADD_FAILURE() << "cannot write Tiled's settings";
        return {};
    }
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + "/config");
    environment.insert(QStringLiteral("HOME"), root + "/home");
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + "/runtime");
    // The extension's console lines as it writes them, without Qt's "qml: " before each.
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{message}"));
    return extension;
}

ScratchDisk::ScratchDisk(const QString& path, int sizeKiB) : path_(path) {
    if (!QDir().mkpath(path)) {
        refusal_ = "cannot make " + path.toStdString();
        return;
    }
    // refusal_ ends up empty exactly when the mount succeeded. For example, sizeKiB 16 gives the
    // option "size=16k,mode=0755".
    refusal_ =
        Run(QStringLiteral("mount"),
            {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
             QStringLiteral("size=%1k,mode=0755").arg(sizeKiB), QStringLiteral("tmpfs"), path});
}

ScratchDisk::~ScratchDisk() {
    if (refusal_.empty()) {
        EXPECT_EQ(Run(QStringLiteral("umount"), {path_}), "");
    }
}

void ScratchDisk::Fill() const {
    QFile filler(At(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, '\0');
    // The flush matters because QFile buffers writes. Without it a write could succeed into the
    // buffer while the disk is already full.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

void ScratchDisk::Free() const {
    // Remounting writable must come first: after MakeReadOnly the filler cannot be removed.
    EXPECT_EQ(
        Run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,rw"), path_}),
        "");
    QFile::remove(At(QStringLiteral("filler")));
}

bool ScratchDisk::MakeReadOnly() const {
    return Run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), path_})
        .empty();
}

}  // namespace gravlok::tiled_test
