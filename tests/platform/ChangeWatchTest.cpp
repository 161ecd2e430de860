/*
 * Tests for ChangeWatch, which watches one file path or one directory and emits Changed when the
 * file at the path may have new contents, and NamesChanged with the entry names that changed in a
 * watched directory. FileWatch counts Changed signals. Its waits run the Qt event loop, so the
 * watch's notices are handled while a test waits. Most tests change files on disk and then require
 * exactly one Changed, or none, within SettledMs. The default quiet moment is NeverMs, so any
 * Changed a test sees came without the quiet-moment timer. The lower-level tests poll the shared
 * inotify descriptor found in /proc/self/fd, and a refusing InotifyCalls makes the watch fall back
 * to stamp checks.
 */
#include "ChangeWatch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTest>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "OrdinaryUser.h"
#include "TempDir.h"

namespace gravlok {
namespace {

// Long enough for any notice to have come: after it no Changed may follow.
constexpr int SettledMs = 3 * ChangeWatch::QuietMs;
// A quiet moment no test outlasts: a Changed seen with it set came without waiting for it.
constexpr int NeverMs = 3600 * 1000;

// Reads the whole file as bytes; the tests discard the result and use it only to open and read the
// map without changing it.
std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Counts the Changed of a watch on a file.
struct FileWatch {
    // The quiet moment is set before the file is watched, and the counter is connected only after
    // WatchFile returns.
    explicit FileWatch(const std::string& path, int quietMs = NeverMs) {
        watch.SetQuietMoment(quietMs);
        watch.WatchFile(path);
        QObject::connect(&watch, &ChangeWatch::Changed, [this] { ++changes; });
    }
    // Waits for the next Changed; then, once the notices have settled, whether it came alone.
    bool ChangesOnce() {
        // The count is taken at the call, so only a Changed that comes afterwards counts; qWaitFor
        // runs the event loop until the count rises or its default timeout passes.
        const int before = changes;
        if (!QTest::qWaitFor([&] { return changes > before; })) {
            return false;
        }
        // The wait lets any second notice of the same save arrive: a count going from 3 to 4
        // passes, but 3 to 5 means the save was told twice.
        QTest::qWait(SettledMs);
        return changes == before + 1;
    }
    bool StaysQuiet() {
        // Runs the event loop for SettledMs and passes only if no Changed came at all.
        const int before = changes;
        QTest::qWait(SettledMs);
        return changes == before;
    }

    ChangeWatch watch;
    int changes = 0;
};

// All four saves run in order on one watch, so each later case also shows that the watch still
// follows the path after the file there was replaced or removed by an earlier case.
TEST(ChangeWatch, ASaveIsToldAtOnceWhicheverWayTheEditorSaves) {
    TempDir dir;
    const std::string map = dir.Write("map.qvl", "old");
    FileWatch follow(map);
    const struct {
        const char* name;
        std::function<void()> save;
    } cases[] = {
        {"written and closed", [&] { dir.Write("map.qvl", "new"); }},
        {"another file renamed over it",
         [&] { std::filesystem::rename(dir.Write(".map.qvl.swp", "newer"), map); }},
        {"written in place after that", [&] { dir.Write("map.qvl", "newest"); }},
        {"made again after it was removed",
         [&] {
             std::filesystem::remove(map);
             dir.Write("map.qvl", "again");
         }},
    };
    // The failure message carries the running count, so a save told twice or not at all shows
    // which.
    for (const auto& item : cases) {
        item.save();
        EXPECT_TRUE(follow.ChangesOnce()) << item.name << ": " << follow.changes;
    }
}

// Each act either leaves the map's bytes as they were or removes the map; none of them may bring a
// Changed, not even the removal.
TEST(ChangeWatch, WhatLeavesTheFilesContentsAsTheyWereTellsNothing) {
    TempDir dir;
    const std::string map = dir.Write("map.qvl", "old");
    FileWatch follow(map);
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"read", [&] { Contents(map); }},
        {"a swap file beside it written and removed",
         [&] { std::filesystem::remove(dir.Write(".map.qvl.swp", "x")); }},
        {"another map written", [&] { dir.Write("other.qvl", "x"); }},
        {"another map renamed", [&] { std::filesystem::rename(dir / "other.qvl", dir / "b.qvl"); }},
        {"the map removed", [&] { std::filesystem::remove(map); }},
    };
    // The cases depend on their order: "another map renamed" moves the other.qvl that the case
    // before it wrote.
    for (const auto& item : cases) {
        item.act();
        EXPECT_TRUE(follow.StaysQuiet()) << item.name;
    }
}

TEST(ChangeWatch, AWriterThatKeepsTheFileOpenIsReadAfterTheQuietMoment) {
    TempDir dir;
    const std::string map = dir.Write("map.qvl", "old");
    // This watch uses the real quiet moment, unlike the NeverMs default, so a writer that still
    // holds the file open is read once the quiet moment has passed.
    FileWatch follow(map, ChangeWatch::QuietMs);
    // O_TRUNC empties the file on open, and the descriptor stays open, so the file's close cannot
    // be what is told.
    const int writer = ::open(map.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "new", 3), 3);
    const auto written = std::chrono::steady_clock::now();
    // The time is measured from after the write, so the check below shows that the Changed waited
    // roughly a whole quiet moment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return follow.changes == 1; }));
    // Timers may come a little early, never much.
    EXPECT_GE(std::chrono::steady_clock::now() - written,
              std::chrono::milliseconds(ChangeWatch::QuietMs * 9 / 10));
    // One Changed per quiet moment: with the writer still open and writing nothing more, no second
    // one comes.
    EXPECT_TRUE(follow.StaysQuiet());
    // Closing it is one more change, told at once.
    follow.watch.SetQuietMoment(NeverMs);
    ::close(writer);
    // With NeverMs set, the quiet-moment timer cannot be what emits this Changed, so it must come
    // from the close itself.
    EXPECT_TRUE(follow.ChangesOnce());
}

// Every 5 ms the timer writes churn<round%5> and removes the file written two ticks earlier, e.g.
// round 5 writes churn0 and removes churn3; at most three churn files exist at a time.
TEST(ChangeWatch, ActivityBesideTheFileNeverHoldsItBack) {
    TempDir dir;
    const std::string map = dir.Write("map.qvl", "old");
    FileWatch follow(map);
    // Another program keeps writing beside the map, faster than any quiet moment.
    QTimer churn;
    int round = 0;
    QObject::connect(&churn, &QTimer::timeout, [&] {
        dir.Write("churn" + std::to_string(round % 5) + ".qvl", std::to_string(round));
        std::filesystem::remove(dir / ("churn" + std::to_string((round + 3) % 5) + ".qvl"));
        ++round;
    });
    churn.start(5);
    // About ten ticks of churn before the save, so the save lands in the middle of ongoing
    // activity.
    QTest::qWait(50);
    dir.Write("map.qvl", "new");
    // The quiet moment is NeverMs here, so the Changed has to come on the save itself despite the
    // steady stream of notices beside it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return follow.changes == 1; }));
}

// The watch is on the path maps/map.qvl; the cases below swap what lies at that path and check
// that only writes to the file reached through it count.
TEST(ChangeWatch, ThePathIsFollowedNotTheFileFirstFoundThere) {
    TempDir dir;
    std::filesystem::create_directories(dir / "maps");
    dir.Write("maps/map.qvl", "first");
    dir.Write("elsewhere.qvl", "linked");
    FileWatch follow(dir / "maps/map.qvl");

    // Its directory renamed away and another made under the name, as a checkout does.
    std::filesystem::rename(dir / "maps", dir / "maps.old");
    std::filesystem::create_directories(dir / "maps");
    dir.Write("maps/map.qvl", "second");
    EXPECT_TRUE(QTest::qWaitFor([&] { return follow.changes > 0; })) << "the new directory";
    // This first write to the old place is not checked; only after the settle and the reset must a
    // further write there stay unheard.
    dir.Write("maps.old/map.qvl", "old place");
    QTest::qWait(SettledMs);
    follow.changes = 0;
    dir.Write("maps.old/map.qvl", "old place again");
    EXPECT_TRUE(follow.StaysQuiet()) << "the directory renamed away";

    // The map made a link: writes to where it leads are the map's.
    std::filesystem::remove(dir / "maps/map.qvl");
    // The map becomes a symlink to elsewhere.qvl, so the path now resolves to that file.
    std::filesystem::create_symlink(dir / "elsewhere.qvl", dir / "maps/map.qvl");
    EXPECT_TRUE(QTest::qWaitFor([&] { return follow.changes > 0; })) << "the link made";
    // Settling first keeps the notices of making the link out of the count that ChangesOnce
    // checks.
    QTest::qWait(SettledMs);
    dir.Write("elsewhere.qvl", "linked, saved");
    EXPECT_TRUE(follow.ChangesOnce()) << "the file the link leads to written";

    // The link replaced by a file of its own: the file it led to is no longer followed.
    std::filesystem::rename(dir.Write("maps/.map.qvl.swp", "own"), dir / "maps/map.qvl");
    EXPECT_TRUE(follow.ChangesOnce()) << "the link replaced";
    dir.Write("elsewhere.qvl", "linked, saved again");
    EXPECT_TRUE(follow.StaysQuiet()) << "the file the link led to written";
    dir.Write("maps/map.qvl", "own, saved");
    EXPECT_TRUE(follow.ChangesOnce()) << "the map's own file written";
}

// A link made anew in place of the one there, as `ln -sfn` does: the name never goes.
void PointLink(const std::string& link, const std::string& target) {
    const std::string made = link + ".new";
    std::filesystem::create_symlink(target, made);
    std::filesystem::rename(made, link);
}

// M/cur.qvl -> ../A/l1 -> ../B/l2 -> t1; each relative target resolves from the directory of its
// own link, so the chain ends at B/t1.
TEST(ChangeWatch, EveryLinkOfAChainIsFollowedWhereverItLeads) {
    TempDir dir;
    for (const char* name : {"M", "A", "B"}) {
        std::filesystem::create_directories(dir / name);
    }
    dir.Write("B/t1", "one");
    dir.Write("B/t2", "two");
    std::filesystem::create_symlink("t1", dir / "B/l2");
    std::filesystem::create_symlink("../B/l2", dir / "A/l1");
    std::filesystem::create_symlink("../A/l1", dir / "M/cur.qvl");
    FileWatch follow(dir / "M/cur.qvl");
    // Cases run in order on one watch: each told case must bring exactly one Changed, and each
    // untold case writes a file that an earlier case took out of the chain.
    const struct {
        const char* name;
        std::function<void()> act;
        bool told;
    } cases[] = {
        {"the file at the end written", [&] { dir.Write("B/t1", "one, saved"); }, true},
        {"the last link pointed elsewhere", [&] { PointLink(dir / "B/l2", "t2"); }, true},
        {"the file it leads to now written", [&] { dir.Write("B/t2", "two, saved"); }, true},
        {"the file it led to written", [&] { dir.Write("B/t1", "one, saved again"); }, false},
        {"a link in the middle pointed elsewhere", [&] { PointLink(dir / "A/l1", "../B/t1"); },
         true},
        {"the file it leads to now written again", [&] { dir.Write("B/t1", "one, last"); }, true},
        {"the file of the chain it left written", [&] { dir.Write("B/t2", "two, last"); }, false},
    };
    for (const auto& item : cases) {
        item.act();
        // told selects which check applies: a single Changed or none at all.
        EXPECT_TRUE(item.told ? follow.ChangesOnce() : follow.StaysQuiet()) << item.name;
    }
}

// M/cur.qvl points to ../via/t.qvl, and via is a symlink to the directory tdir, so the path passes
// through a linked directory before reaching the file.
TEST(ChangeWatch, TheDirectoriesALinkLeadsThroughAreFollowed) {
    TempDir dir;
    for (const char* name : {"M", "tdir", "other"}) {
        std::filesystem::create_directories(dir / name);
    }
    dir.Write("tdir/t.qvl", "first");
    dir.Write("other/t.qvl", "other");
    std::filesystem::create_symlink("tdir", dir / "via");
    std::filesystem::create_symlink("../via/t.qvl", dir / "M/cur.qvl");
    FileWatch follow(dir / "M/cur.qvl");

    // The directory at the end renamed away and made anew, as a checkout does.
    std::filesystem::rename(dir / "tdir", dir / "tdir.old");
    // The path via/t.qvl now resolves into the new tdir, while the old file lives on as
    // tdir.old/t.qvl.
    std::filesystem::create_directories(dir / "tdir");
    dir.Write("tdir/t.qvl", "second");
    EXPECT_TRUE(QTest::qWaitFor([&] { return follow.changes > 0; })) << "the new directory";
    // Settles the notices of the swap so that the first case's ChangesOnce counts only its own
    // save.
    QTest::qWait(SettledMs);
    const struct {
        const char* name;
        std::function<void()> act;
        bool told;
    } cases[] = {
        {"the file in the new directory saved", [&] { dir.Write("tdir/t.qvl", "saved"); }, true},
        {"the file in the old one written", [&] { dir.Write("tdir.old/t.qvl", "x"); }, false},
        {"the directory link on the way pointed elsewhere",
         [&] { PointLink(dir / "via", "other"); }, true},
        {"the file where it leads now saved", [&] { dir.Write("other/t.qvl", "saved"); }, true},
        {"the file where it led written", [&] { dir.Write("tdir/t.qvl", "x"); }, false},
    };
    for (const auto& item : cases) {
        item.act();
        EXPECT_TRUE(item.told ? follow.ChangesOnce() : follow.StaysQuiet()) << item.name;
    }
}

TEST(ChangeWatch, ADirectoryOnTheWayReadableAgainReadsTheFileAgain) {
    // Watched as an ordinary user, to whom a directory of mode 000 cannot be watched; the test
    // itself changes the files as root, who may write in it.
    TempDir dir;
    // The modes are set to 0755 so that the ordinary user can reach and watch the map before any
    // case locks a directory.
    std::filesystem::create_directories(dir / "maps");
    ::chmod(dir.Path().c_str(), 0755);
    ::chmod((dir / "maps").c_str(), 0755);
    const std::string map = dir.Write("maps/map.qvl", "old");
    std::unique_ptr<FileWatch> follow;
    {
        // OrdinaryUser is alive only while the watch is made; the saves below run outside such a
        // scope.
        const OrdinaryUser user;
        follow = std::make_unique<FileWatch>(map);
    }
    const struct {
        const char* name;
        std::string locked;  // the directory of mode 000 while the map is saved
        std::function<void()> save;
    } cases[] = {
        {"the map's directory locked, saved in place", dir / "maps",
         [&] { dir.Write("maps/map.qvl", "1"); }},
        {"the map's directory locked, saved by renaming", dir / "maps",
         [&] { std::filesystem::rename(dir.Write("maps/.map.qvl.swp", "2"), map); }},
        {"the directory above locked, saved in place", dir.Path(),
         [&] { dir.Write("maps/map.qvl", "3"); }},
    };
    // Per case: lock a directory, save the map, let notices settle with the directory still
    // locked, then unlock it and require a new Changed.
    for (const auto& item : cases) {
        ::chmod(item.locked.c_str(), 0);
        item.save();
        {
            const OrdinaryUser user;
            QTest::qWait(SettledMs);
        }
        // The count is taken only after the locked wait, so any Changed that came while locked
        // does not satisfy the check below.
        const int before = follow->changes;
        ::chmod(item.locked.c_str(), 0755);
        // This OrdinaryUser lasts to the end of the iteration, covering the wait for the Changed
        // that the unlock should bring.
        const OrdinaryUser user;
        EXPECT_TRUE(QTest::qWaitFor([&] { return follow->changes > before; })) << item.name;
        // Settling here keeps this case's late notices out of the next case's count.
        QTest::qWait(SettledMs);
    }
}

// The program's file notification descriptors.
std::vector<int> InotifyDescriptors() {
    // Each entry of /proc/self/fd is a link, and an inotify descriptor reads back as
    // "anon_inode:inotify"; its file name is the descriptor number.
    std::vector<int> descriptors;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // With an error_code, an entry that cannot be read (such as the directory iterator's own
        // descriptor, which closes during the walk) yields an empty path instead of throwing.
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == "anon_inode:inotify") {
            descriptors.push_back(std::stoi(entry.path().filename().string()));
        }
    }
    return descriptors;
}

// Whether a notice waits on the descriptor within the time; nothing reads them while a test
// runs without an event loop.
bool NoticeWaits(int descriptor, int timeoutMs) {
    pollfd probe{descriptor, POLLIN, 0};
    // poll returns the number of ready descriptors; 1 means a notice is waiting, 0 that the
    // timeout passed; a timeout of 0 returns at once.
    return ::poll(&probe, 1, timeoutMs) == 1;
}

// Makes and removes files, and a directory, in the directory, as compilers and downloads do.
void Churn(const std::string& directory) {
    // The process id in the name keeps two test processes churning in the shared temp directory
    // from clashing.
    const std::string path = directory + "/churn" + std::to_string(::getpid());
    // Each of the 20 rounds writes, renames and removes a file, then makes and removes a
    // directory, which produces the kinds of entry notices a directory watch could wake for.
    for (int round = 0; round < 20; ++round) {
        std::ofstream(path) << round;
        std::filesystem::rename(path, path + ".moved");
        std::filesystem::remove(path + ".moved");
        std::filesystem::create_directory(path);
        std::filesystem::remove(path);
    }
}

// A file watch and a directory watch are made in one process; the test requires a single inotify
// descriptor and then checks, without an event loop, which directories leave a notice on it.
TEST(ChangeWatch, OnlyTheMapsDirectoryWakesForItsEntriesAndAllWatchesShareOneDescriptor) {
    TempDir dir;
    std::filesystem::create_directories(dir / "maps");
    const std::string map = dir.Write("maps/map.qvl", "old");
    ChangeWatch file;
    ChangeWatch list;
    file.WatchFile(map);
    list.WatchDirectory(dir / "maps");
    const std::vector<int> descriptors = InotifyDescriptors();
    // Exactly one inotify descriptor in the whole process, so both ChangeWatch objects share it.
    ASSERT_EQ(descriptors.size(), 1U);
    Churn(dir.Path());
    Churn(std::filesystem::temp_directory_path());
    // Nothing drains the descriptor here, so a notice from either churn would still be waiting; a
    // timeout of 0 checks what is already there.
    EXPECT_FALSE(NoticeWaits(descriptors.front(), 0))
        << "files made and removed in the directories above the map's";
    dir.Write("maps/other.qvl", "x");
    // A new entry in the maps directory must leave a notice; 10 s only bounds the wait.
    EXPECT_TRUE(NoticeWaits(descriptors.front(), 10000)) << "a map made beside it";
}

// The file watch and the list watch cover overlapping directories; each must get only its own kind
// of signal, and ending either watch must leave the other working.
TEST(ChangeWatch, WatchesOfOneDirectoryEachHearWhatTheyAskedForAndOutliveOneAnother) {
    TempDir dir;
    std::filesystem::create_directories(dir / "maps");
    const std::string map = dir.Write("maps/map.qvl", "old");
    FileWatch follow(map);
    ChangeWatch list;
    std::vector<std::vector<std::string>> told;
    QObject::connect(&list, &ChangeWatch::NamesChanged,
                     [&](const std::vector<std::string>& names) { told.push_back(names); });
    // The map's way passes the directory the list shows.
    list.WatchDirectory(dir.Path());
    dir.Write("b.qvl", "x");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !told.empty(); })) << "the list hears its names";
    // b.qvl sits beside maps, not in it, so the file watch must not emit Changed for it.
    EXPECT_TRUE(follow.StaysQuiet()) << "the map's watch does not";

    // An empty path ends the list's watch without touching the file watch on the same path.
    list.WatchDirectory({});
    dir.Write("maps/map.qvl", "new");
    EXPECT_TRUE(follow.ChangesOnce()) << "the map's watch outlives the list's";
    Churn(dir.Path());
    // front() assumes the single shared descriptor found earlier; churn in dir must no longer
    // leave a notice once the list stopped watching it.
    EXPECT_FALSE(NoticeWaits(InotifyDescriptors().front(), 0))
        << "the directory no more watched for its names";

    list.WatchDirectory(dir / "maps");
    // An empty path ends the file watch; the list on maps must keep hearing new entries.
    follow.watch.WatchFile({});
    told.clear();
    dir.Write("maps/c.qvl", "x");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !told.empty(); })) << "the list's outlives the map's";
}

// A directory watch emits NamesChanged with the names that changed, and emits Changed when the
// directory at the path is replaced.
TEST(ChangeWatch, ADirectoryTellsTheNamesThatChangedTogetherAndWhenItWasReplaced) {
    TempDir dir;
    std::filesystem::create_directories(dir / "maps");
    dir.Write("maps/a.qvl", "x");
    ChangeWatch watch;
    watch.WatchDirectory(dir / "maps");
    std::vector<std::vector<std::string>> told;
    int replaced = 0;
    QObject::connect(&watch, &ChangeWatch::NamesChanged,
                     [&](const std::vector<std::string>& names) { told.push_back(names); });
    // On a directory watch, Changed is counted as the directory at the path being replaced.
    QObject::connect(&watch, &ChangeWatch::Changed, [&] { ++replaced; });

    dir.Write("maps/b.qvl", "x");
    std::filesystem::rename(dir / "maps/a.qvl", dir / "maps/c.qvl");
    // b.qvl is made before a.qvl is renamed, yet the single expected batch lists a, b and c in
    // name order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }));
    QTest::qWait(SettledMs);
    // Written at once, so told together; a rename is both its names.
    EXPECT_EQ(told, (std::vector<std::vector<std::string>>{{"a.qvl", "b.qvl", "c.qvl"}}));

    // A write of a map already listed changes no name.
    told.clear();
    // Rewriting b.qvl, which is already listed, must bring no NamesChanged at all.
    dir.Write("maps/b.qvl", "y");
    QTest::qWait(SettledMs);
    EXPECT_TRUE(told.empty());

    // The directory is renamed away and a new one made under its name; Changed must follow.
    std::filesystem::rename(dir / "maps", dir / "maps.old");
    std::filesystem::create_directories(dir / "maps");
    EXPECT_TRUE(QTest::qWaitFor([&] { return replaced > 0; }));
    // The new directory is the one followed now.
    told.clear();
    // Both writes happen, but only d.qvl, in the directory now at the path, may be told.
    dir.Write("maps/d.qvl", "x");
    dir.Write("maps.old/e.qvl", "x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }));
    QTest::qWait(SettledMs);
    EXPECT_EQ(told, (std::vector<std::vector<std::string>>{{"d.qvl"}}));

    // Another path, or none, ends the watch on this one.
    told.clear();
    // An empty path ends the directory watch, so f.qvl must bring nothing.
    watch.WatchDirectory({});
    dir.Write("maps/f.qvl", "x");
    QTest::qWait(SettledMs);
    EXPECT_TRUE(told.empty());
}

// Calls that refuse as a system at its limits does.
struct RefusingCalls : InotifyCalls {
    // error chooses the call that fails: EMFILE makes Init fail and ENOSPC makes AddWatch fail,
    // each returning -1 with errno set through the comma expression; the other call goes to the
    // real InotifyCalls.
    explicit RefusingCalls(int error) : error(error) {}
    int Init(int flags) override {
        return error == EMFILE ? (errno = EMFILE, -1) : InotifyCalls::Init(flags);
    }
    int AddWatch(int descriptor, const char* path, std::uint32_t mask) override {
        return error == ENOSPC ? (errno = ENOSPC, -1)
                               : InotifyCalls::AddWatch(descriptor, path, mask);
    }
    int error;
};

// What the program writes to its standard error meanwhile.
class StandardErrorCapture {
  public:
    // file_ is declared before saved_, so the temporary file exists before stderr is duplicated;
    // stderr is flushed so earlier buffered text still goes to the real stream.
    StandardErrorCapture() : saved_(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        ::dup2(::fileno(file_), STDERR_FILENO);
    }
    // The flush moves anything still buffered into the capture before the real stderr is restored;
    // fclose also deletes the tmpfile.
    ~StandardErrorCapture() {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        std::fclose(file_);
    }
    // Reads from the start each time, so the text holds everything written since the capture
    // began, not only what is new.
    std::string Text() {
        std::fflush(stderr);
        std::rewind(file_);
        std::string text;
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
            text += static_cast<char>(c);
        }
        return text;
    }

  private:
    std::FILE* file_ = std::tmpfile();
    int saved_;
};

// One watch fails at AddWatch and the other at Init; both must report Refused, and the two
// together must write a single line naming fs.inotify.max_user_watches.
TEST(ChangeWatch, ARefusedWatchSaysSoOnceAndChecksTheStampEverySecond) {
    TempDir dir;
    const std::string map = dir.Write("map.qvl", "old");
    StandardErrorCapture errors;
    RefusingCalls noWatches(ENOSPC);
    RefusingCalls noInstances(EMFILE);
    ChangeWatch watch(nullptr, noWatches);
    ChangeWatch other(nullptr, noInstances);
    int changes = 0;
    QObject::connect(&watch, &ChangeWatch::Changed, [&] { ++changes; });
    watch.WatchFile(map);
    other.WatchFile(map);
    EXPECT_TRUE(watch.Refused());
    EXPECT_TRUE(other.Refused());
    const std::string said = errors.Text();
    // Counting newlines counts the lines written to stderr.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("fs.inotify.max_user_watches"), std::string::npos) << said;

    // The stamp tells: a change of size, and of time alone.
    const auto changed = [&](const std::function<void()>& change) {
        const int before = changes;
        change();
        return QTest::qWaitFor([&] { return changes == before + 1; },
                               3 * ChangeWatch::StampCheckMs);
    };
    // The new contents are longer than "old", so the size in the stamp differs.
    EXPECT_TRUE(changed([&] { dir.Write("map.qvl", "a longer one"); }));
    EXPECT_TRUE(changed([&] {
        // The access time is left as it was (UTIME_OMIT) and the modification time is set to 1 s
        // after the epoch, with the size unchanged, so only the time in the stamp differs.
        const timespec times[] = {{0, UTIME_OMIT}, {1, 0}};
        ::utimensat(AT_FDCWD, map.c_str(), times, 0);
    }));

    // Without the stamp check nothing follows the file.
    watch.SetStampCheck(false);
    // The size changes again, but with stamp checks off, two periods pass and the count stays at
    // the 2 from above.
    dir.Write("map.qvl", "long enough to be seen");
    QTest::qWait(2 * ChangeWatch::StampCheckMs);
    EXPECT_EQ(changes, 2);
    const std::string saidInTheEnd = errors.Text();
    // The whole run, refusals and checks included, still leaves only the one line.
    EXPECT_EQ(std::count(saidInTheEnd.begin(), saidInTheEnd.end(), '\n'), 1) << saidInTheEnd;
}

}  // namespace
}  // namespace gravlok
