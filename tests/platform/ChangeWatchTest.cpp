#include "ChangeWatch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "TempDir.h"

namespace gravlok {
namespace {

// Long enough for any notice to have settled: after it no Changed may come.
constexpr int SettledMs = 3 * ChangeWatch::QuietMs;

std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class ChangeWatchTest : public testing::Test {
  protected:
    ChangeWatchTest() : file(dir.Write("map.qvl", "old")) {
        watch.Watch(QString::fromStdString(file));
    }

    TempDir dir;
    std::string file;
    ChangeWatch watch;
    QSignalSpy changed{&watch, &ChangeWatch::Changed};
};

TEST_F(ChangeWatchTest, EveryWayAFileChangesGivesOneChanged) {
    const struct {
        const char* name;
        std::function<void(const TempDir&, const std::string&)> change;
    } cases[] = {
        {"written in place",
         [](const TempDir& d, const std::string&) { d.Write("map.qvl", "new"); }},
        {"a new file renamed over it",
         [](const TempDir& d, const std::string& f) {
             std::filesystem::rename(d.Write(".map.qvl.swp", "new"), f);
         }},
        // The watch on the file went with the file that was replaced.
        {"written in place after that",
         [](const TempDir& d, const std::string&) { d.Write("map.qvl", "newer"); }},
        {"removed", [](const TempDir&, const std::string& f) { std::filesystem::remove(f); }},
        {"made again", [](const TempDir& d, const std::string&) { d.Write("map.qvl", "again"); }},
        {"its rights changed", [](const TempDir&, const std::string& f) { ::chmod(f.c_str(), 0); }},
    };
    for (const auto& item : cases) {
        changed.clear();
        item.change(dir, file);
        EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; })) << item.name;
        QTest::qWait(SettledMs);
        EXPECT_EQ(changed.count(), 1) << item.name;
    }
}

TEST_F(ChangeWatchTest, WhatLeavesTheFileAsItWasGivesNothing) {
    const struct {
        const char* name;
        std::function<void()> touch;
    } cases[] = {
        {"read", [&] { Contents(file); }},
        {"another file of the directory written", [&] { dir.Write("other.qvl", "x"); }},
        {"another file removed", [&] { std::filesystem::remove(dir / "other.qvl"); }},
    };
    for (const auto& item : cases) {
        item.touch();
        QTest::qWait(SettledMs);
        EXPECT_EQ(changed.count(), 0) << item.name;
    }
}

TEST_F(ChangeWatchTest, ABurstOfWritesGivesOneChangedOnceTheFileIsComplete) {
    const std::string whole = "first part, second part, last part";
    std::string seenAtChange;
    QObject::connect(&watch, &ChangeWatch::Changed, [&] { seenAtChange = Contents(file); });
    // Three writes closer together than the quiet moment.
    const auto start = std::chrono::steady_clock::now();
    {
        std::ofstream writer(file, std::ios::binary | std::ios::trunc);
        for (const std::size_t end : {std::size_t{11}, std::size_t{24}, whole.size()}) {
            writer << whole.substr(writer.tellp(), end - writer.tellp()) << std::flush;
            QTest::qWait(ChangeWatch::QuietMs / 5);
        }
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(QTest::qWaitFor([&] { return seenAtChange == whole; }));
    QTest::qWait(SettledMs);
    // A machine too busy to keep the writes together may have seen a pause between them.
    if (spent < std::chrono::milliseconds(ChangeWatch::QuietMs)) {
        EXPECT_EQ(changed.count(), 1);
    }
}

TEST(ChangeWatch, ADirectoryGivesChangedWhenItsEntriesChange) {
    TempDir dir;
    ChangeWatch watch;
    watch.Watch(QString::fromStdString(dir.Path()));
    QSignalSpy changed{&watch, &ChangeWatch::Changed};
    dir.Write("a.qvl", "x");
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }));
    std::filesystem::rename(dir / "a.qvl", dir / "b.qvl");
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() == 2; }));

    // Another path, or none, ends the watch on this one.
    watch.Watch({});
    dir.Write("c.qvl", "x");
    QTest::qWait(SettledMs);
    EXPECT_EQ(changed.count(), 2);
}

}  // namespace
}  // namespace gravlok
