#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/types.h>

#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "InotifyCalls.h"

struct inotify_event;

namespace gravlok {

// Tells when a file, or the entries of a directory, change on disk. It reads the system's file
// notification (inotify) itself rather than through QFileSystemWatcher, which tells neither that
// a written file has been closed, nor which names of a directory changed, nor both halves of a
// rename, and says nothing when the system refuses a watch; all of which are needed here.
//
// The path is followed, not the file first found there: every directory on the way down is
// watched for the name that leads on, so a file replaced by renaming, removed and made again, a
// link pointed elsewhere or replaced by a file, or a directory on the way renamed away and made
// anew, all lead to whatever is at the path now. Nothing wakes while nothing changes there, and
// what happens beside the path is told apart at once, so it never holds back its news.
//
// When the system refuses (its inotify limits are reached) the program says so once on
// standard error, naming the limit to raise, and a followed file is checked by its stamp once a
// second instead, while the stamp check is on; a directory is not followed then.
class ChangeWatch : public QObject {
    Q_OBJECT

  public:
    // How long a file written and kept open must be left alone before it is read: long enough
    // for the writes of one save, short enough that the new content shows at once. Also the
    // longest a directory's changed names wait, so that a burst of them comes together.
    static constexpr int QuietMs = 100;
    // How often a file is checked by its stamp when the system refused to watch it.
    static constexpr int StampCheckMs = 1000;

    explicit ChangeWatch(QObject* parent = nullptr, InotifyCalls& calls = InotifyCalls::System());
    ~ChangeWatch() override;
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

    // The path followed (bytes, as the system names it); "" for none.
    const std::string& Path() const { return path_; }
    // Follows the file at `path` from now on: Changed once a writer has closed it or renamed
    // another file over it, at once, or QuietMs after the last write of a writer that keeps it
    // open; nothing when it goes (there is nothing to read). "" follows nothing; the file
    // already followed changes nothing. A file that is not there is followed from when it comes.
    void WatchFile(const std::string& path);
    // Follows the entries of the directory at `path`: NamesChanged with the names that came,
    // went or were renamed, at most QuietMs after the first of them; Changed when the directory
    // itself was replaced, went, or came back, so its entries are to be read again whole.
    void WatchDirectory(const std::string& path);

    // The quiet moment, QuietMs unless set otherwise.
    int QuietMoment() const { return quiet_.interval(); }
    void SetQuietMoment(int ms);

    // Whether the system refused to watch the path (its limits reached).
    bool Refused() const { return refused_; }
    // Whether a refused file is checked by its stamp (on at first); off, it is not followed.
    void SetStampCheck(bool on);

  signals:
    void Changed();
    void NamesChanged(const std::vector<std::string>& names);

  private:
    enum class Kind { File, Directory };
    // One directory on the way down to the path: watched for the entry that leads on, or for
    // all its entries when it is the directory followed ("" for name).
    struct Level {
        std::string directory;
        std::string name;
        int watch = -1;
    };
    // What a batch of notices asks for.
    struct Notice {
        bool readNow = false;    // a writer closed the file, or renamed one over it
        bool readLater = false;  // a writer modified it and may go on
        bool rewatch = false;    // the way down, or a link at the end, may lead elsewhere now
        bool overflow = false;   // the system dropped notices: anything may have changed
        std::vector<std::string> names;
    };

    void Watch(const std::string& path, Kind kind);
    void Clear();
    // Watches every level again; true when any of them now watches another directory or file.
    bool Rewatch();
    std::uint32_t MaskOf(std::size_t level) const;
    // Stops watching, says why once, and checks the stamp instead.
    void Refuse(int error);
    void ReadNotices();
    void Take(const ::inotify_event& event, Notice& notice) const;
    void Act(const Notice& notice);
    void CheckStamp();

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
    static Stamp StampOf(const std::string& path);

    InotifyCalls& calls_;
    int descriptor_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::string path_;
    Kind kind_ = Kind::File;
    std::vector<Level> levels_;
    // The file a link at the path leads to: its writes are not seen in the link's directory.
    int linkWatch_ = -1;
    QTimer quiet_;
    QTimer batch_;
    std::set<std::string> pendingNames_;

    bool refused_ = false;
    bool stampCheck_ = true;
    QTimer stampTimer_;
    Stamp stamp_;
};

}  // namespace gravlok
