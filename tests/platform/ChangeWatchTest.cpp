#include "ChangeWatch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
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

#include "TempDir.h"

namespace gravlok {
namespace {

// Long enough for any notice to have come: after it no Changed may follow.
constexpr int SettledMs = 3 * ChangeWatch::QuietMs;
// A quiet moment no test outlasts: a Changed seen with it set came without waiting for it.
constexpr int NeverMs = 3600 * 1000;

std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Counts the Changed of a watch on a file.
struct FileWatch {
    explicit FileWatch(const std::string& path, int quietMs = NeverMs) {
        watch.SetQuietMoment(quietMs);
        watch.WatchFile(path);
        QObject::connect(&watch, &ChangeWatch::Changed, [this] { ++changes; });
    }
    // Waits for the next Changed; then, once the notices have settled, whether it came alone.
    bool ChangesOnce() {
        const int before = changes;
        if (!QTest::qWaitFor([&] { return changes > before; })) {
            return false;
        }
        QTest::qWait(SettledMs);
        return changes == before + 1;
    }
    bool StaysQuiet() {
        const int before = changes;
        QTest::qWait(SettledMs);
        return changes == before;
    }

    ChangeWatch watch;
    int changes = 0;
};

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
    for (const auto& item : cases) {
        item.save();
        EXPECT_TRUE(follow.ChangesOnce()) << item.name << ": " << follow.changes;
    }
}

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
    for (const auto& item : cases) {
        item.act();
        EXPECT_TRUE(follow.StaysQuiet()) << item.name;
    }
}

TEST(ChangeWatch, AWriterThatKeepsTheFileOpenIsReadAfterTheQuietMoment) {
    TempDir dir;
    const std::string map = dir.Write("map.qvl", "old");
    FileWatch follow(map, ChangeWatch::QuietMs);
    const int writer = ::open(map.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "new", 3), 3);
    const auto written = std::chrono::steady_clock::now();
    EXPECT_TRUE(QTest::qWaitFor([&] { return follow.changes == 1; }));
    // Timers may come a little early, never much.
    EXPECT_GE(std::chrono::steady_clock::now() - written,
              std::chrono::milliseconds(ChangeWatch::QuietMs * 9 / 10));
    EXPECT_TRUE(follow.StaysQuiet());
    // Closing it is one more change, told at once.
    follow.watch.SetQuietMoment(NeverMs);
    ::close(writer);
    EXPECT_TRUE(follow.ChangesOnce());
}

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
    QTest::qWait(50);
    dir.Write("map.qvl", "new");
    EXPECT_TRUE(QTest::qWaitFor([&] { return follow.changes == 1; }));
}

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
    dir.Write("maps.old/map.qvl", "old place");
    QTest::qWait(SettledMs);
    follow.changes = 0;
    dir.Write("maps.old/map.qvl", "old place again");
    EXPECT_TRUE(follow.StaysQuiet()) << "the directory renamed away";

    // The map made a link: writes to where it leads are the map's.
    std::filesystem::remove(dir / "maps/map.qvl");
    std::filesystem::create_symlink(dir / "elsewhere.qvl", dir / "maps/map.qvl");
    EXPECT_TRUE(QTest::qWaitFor([&] { return follow.changes > 0; })) << "the link made";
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
    QObject::connect(&watch, &ChangeWatch::Changed, [&] { ++replaced; });

    dir.Write("maps/b.qvl", "x");
    std::filesystem::rename(dir / "maps/a.qvl", dir / "maps/c.qvl");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }));
    QTest::qWait(SettledMs);
    // Written at once, so told together; a rename is both its names.
    EXPECT_EQ(told, (std::vector<std::vector<std::string>>{{"a.qvl", "b.qvl", "c.qvl"}}));

    // A write of a map already listed changes no name.
    told.clear();
    dir.Write("maps/b.qvl", "y");
    QTest::qWait(SettledMs);
    EXPECT_TRUE(told.empty());

    std::filesystem::rename(dir / "maps", dir / "maps.old");
    std::filesystem::create_directories(dir / "maps");
    EXPECT_TRUE(QTest::qWaitFor([&] { return replaced > 0; }));
    // The new directory is the one followed now.
    told.clear();
    dir.Write("maps/d.qvl", "x");
    dir.Write("maps.old/e.qvl", "x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }));
    QTest::qWait(SettledMs);
    EXPECT_EQ(told, (std::vector<std::vector<std::string>>{{"d.qvl"}}));

    // Another path, or none, ends the watch on this one.
    told.clear();
    watch.WatchDirectory({});
    dir.Write("maps/f.qvl", "x");
    QTest::qWait(SettledMs);
    EXPECT_TRUE(told.empty());
}

// Calls that refuse as a system at its limits does.
struct RefusingCalls : InotifyCalls {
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
    StandardErrorCapture() : saved_(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~StandardErrorCapture() {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        std::fclose(file_);
    }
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
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("fs.inotify.max_user_watches"), std::string::npos) << said;

    // The stamp tells: a change of size, and of time alone.
    const auto changed = [&](const std::function<void()>& change) {
        const int before = changes;
        change();
        return QTest::qWaitFor([&] { return changes == before + 1; },
                               3 * ChangeWatch::StampCheckMs);
    };
    EXPECT_TRUE(changed([&] { dir.Write("map.qvl", "a longer one"); }));
    EXPECT_TRUE(changed([&] {
        const timespec times[] = {{0, UTIME_OMIT}, {1, 0}};
        ::utimensat(AT_FDCWD, map.c_str(), times, 0);
    }));

    // Without the stamp check nothing follows the file.
    watch.SetStampCheck(false);
    dir.Write("map.qvl", "long enough to be seen");
    QTest::qWait(2 * ChangeWatch::StampCheckMs);
    EXPECT_EQ(changes, 2);
    const std::string saidInTheEnd = errors.Text();
    EXPECT_EQ(std::count(saidInTheEnd.begin(), saidInTheEnd.end(), '\n'), 1) << saidInTheEnd;
}

}  // namespace
}  // namespace gravlok
