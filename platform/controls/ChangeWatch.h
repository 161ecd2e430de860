#pragma once

#include <QObject>
#include <QTimer>

#include <sys/types.h>

#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "InotifyCalls.h"
#include "InotifyHub.h"

namespace gravlok {

// Tells when a file, or the entries of a directory, change on disk. It reads the system's file
// notification (inotify) itself rather than through QFileSystemWatcher, which tells neither that
// a written file has been closed, nor which names of a directory changed, nor both halves of a
// rename, and says nothing when the system refuses a watch; all of which are needed here.
//
// The path is followed, not the file first found there: it is walked as the system walks it,
// through every link of a chain and every directory on the way, wherever they lead. A directory
// passed is watched for itself (renamed or removed; its mode too while permissions keep the path
// from being followed), a link on the way for itself, and the directory of each name that ends a
// stage of the walk (the file, a link to it, an entry not there yet) for its entries, so a file
// replaced by renaming, removed and made again, a link pointed elsewhere or replaced by a file,
// or a directory on the way renamed away and made anew, all lead to whatever is at the path now,
// and a directory on the way that becomes readable again reads the file again. Only the directories
// where such names live wake for what happens among their entries; what happens there beside the
// path is told apart at once, so it never holds back its news. Every watch of the program shares
// one descriptor.
//
// When the system refuses (its inotify limits are reached) the program says so once on
// standard error, naming the limit to raise, and a followed file is checked by its stamp once a
// second instead, while the stamp check is on; a directory is not followed then.
class ChangeWatch : public QObject, private InotifyHub::Watcher {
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
    // open, or when the path leads to another file now or a directory on the way changed its
    // mode (readable again, say); nothing when it goes (there is nothing to read). "" follows
    // nothing; the file already followed changes nothing. A file that is not there is followed
    // from when it comes.
    void WatchFile(const std::string& path);
    // Follows the entries of the directory at `path`: NamesChanged with the names that came,
    // went or were renamed, at most QuietMs after the first of them; Changed when the directory
    // itself was replaced, went, or came back, or one on the way changed its mode, so its
    // entries are to be read again whole.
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
    // A directory or a link the path passes, and what of it is watched: itself, and the entries
    // of it on the way (all of them in the directory followed).
    struct Watched {
        std::string path;
        std::uint32_t mask = 0;
        int watch = -1;
        std::set<std::string> names;
        bool all = false;
        bool operator==(const Watched& other) const;
    };
    // Where the path leads now, and every watch that tells when that changes.
    struct Route {
        std::vector<Watched> watched;
        // The file (or directory) at the end, there or to come; "" when the way is cut before it.
        std::string target;
        int refusal = 0;         // the system's error when it refused a watch
        bool forbidden = false;  // permissions keep the file from being read
        bool operator==(const Route& other) const;
    };
    // What a batch of notices asks for.
    struct Notice {
        bool readNow = false;    // a writer closed the file, or renamed one over it
        bool readLater = false;  // a writer modified it and may go on
        bool rewatch = false;    // the way, or a link on it, may lead elsewhere now
        bool reread = false;     // a directory or link on the way changed its mode, say
        bool overflow = false;   // the system dropped notices: anything may have changed
        std::vector<std::string> names;
    };

    void Watch(const std::string& path, Kind kind);
    void Clear();
    void Release(Route& route);
    // Follows the path as the system does, through every link, watching what it passes; with
    // `modes`, the mode of every directory it passes too.
    void Walk(Route& route, bool modes);
    // Watches the directory or link at `path` for `mask` too and, when given, its entry `name`;
    // false when the system refused.
    bool Want(Route& route, const std::string& path, std::uint32_t mask,
              const std::string& name = {}, bool all = false);
    // Walks the path again; true when it leads elsewhere now, to something there to be read.
    bool Rewatch();
    // Stops watching, says why once, and checks the stamp instead.
    void Refuse(int error);
    void Take(const std::vector<InotifyHub::Notice>& notices) override;
    void Take(const InotifyHub::Notice& event, Notice& notice) const;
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

    std::shared_ptr<InotifyHub> hub_;
    std::string path_;
    Kind kind_ = Kind::File;
    Route route_;
    QTimer quiet_;
    QTimer batch_;
    std::set<std::string> pendingNames_;

    bool refused_ = false;
    bool stampCheck_ = true;
    QTimer stampTimer_;
    Stamp stamp_;
};

}  // namespace gravlok
