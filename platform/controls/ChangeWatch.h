#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <sys/types.h>

#include <ctime>

namespace gravlok {

// Tells when a file or a directory has changed on disk and then been quiet for a moment, so a
// burst of writes (a save is often several) gives one Changed, after the last of them. A file is
// still followed when an editor saves by writing a new file and renaming it over the old one, and
// when it is removed and made again. It rests on the system's file notification: nothing wakes
// while nothing changes.
class ChangeWatch : public QObject {
    Q_OBJECT

  public:
    // Long enough for the writes of one save, short enough that the new content shows at once.
    static constexpr int QuietMs = 100;

    explicit ChangeWatch(QObject* parent = nullptr);

    QString Path() const { return path_; }
    // Follows `path` (a file or a directory) from now on, "" for nothing; the path already
    // followed changes nothing. A path that is not there is followed from when it appears, as
    // long as the directory that holds it is there.
    void Watch(const QString& path);

  signals:
    void Changed();

  private:
    // What tells one state of a file from the next; the access time, which a read may change,
    // is left out.
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Stamp& other) const;
    };
    static Stamp StampOf(const QString& path);

    void Settle();

    QFileSystemWatcher watcher_;
    QTimer quiet_;
    QString path_;
    Stamp stamp_;
};

}  // namespace gravlok
