#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <string>

namespace gravlok::tiled_test {

// The extension as built, or the one named by GRAVLOK_TILED_EXTENSION (the installed package's).
QString ExtensionSource();

// Makes `root` hold Tiled's configuration, data and runtime folders, with the extension copied
// into its user extensions folder as the README tells a designer to, and Tiled's look for news
// and updates off; sets `environment` to use them. Returns the extension's folder there, or ""
// after reporting a test failure.
QString PrepareTiled(const QString& root, QProcessEnvironment& environment);

// A small tmpfs of its own mounted on a new directory, for saves onto a full or a read-only
// disk; unmounted again at the end. Mounting needs root, as the tests run in CI.
class ScratchDisk {
  public:
    ScratchDisk(const QString& path, int sizeKiB);
    ~ScratchDisk();
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    // Why the disk could not be mounted; empty once it is.
    const std::string& Refusal() const { return refusal_; }
    QString At(const QString& name) const { return path_ + "/" + name; }
    // Writes a file named "filler" until the disk has no room left.
    void Fill() const;
    // Empties the disk of the filler and makes it writable again.
    void Free() const;
    // Mounts the disk again, read-only. False when that is refused.
    bool MakeReadOnly() const;

  private:
    QString path_;
    std::string refusal_;
};

}  // namespace gravlok::tiled_test
