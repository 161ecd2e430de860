/*
 * Tests MapList together with the free helpers ListMapFiles, JoinPath, WhyNotListed and
 * MatchesMask. Every test builds its files inside a TempDir, and ListOf points a fresh list at
 * that directory, which reads it. Checked are: which names are listed and their order, by case
 * folding with byte order breaking ties; the selection, which steps with wrap-around and is
 * cleared by positions out of range; Refresh and Follow keeping the selected name across changes;
 * and the selected entry that stays listed while its file is gone.
 */
#include "MapList.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <utility>

#include "IoError.h"
#include "MapDirectory.h"
#include "TempDir.h"

namespace gravlok {
namespace {

using Names = std::vector<std::string>;

// Every name is written with the content "k" before SetDirectory reads the directory, so the list
// sees all of them in its first reading.
MapList ListOf(const TempDir& dir, const Names& files) {
    for (const std::string& name : files) {
        dir.Write(name, "k");
    }
    MapList list;
    list.SetDirectory(dir.Path());
    return list;
}

// Only visible regular files matching *.qvl in any case are listed. The hidden name, the name
// without a dot, the ".bak" name, the directory, the FIFO and the broken link are all left out. A
// link to a regular map counts as a map, and a read-only map counts too.
TEST(MapList, ListsOnlyVisibleRegularMapFilesInOrder) {
    TempDir dir;
    dir.Write("notes.txt", "");
    dir.Write(".hidden.qvl", "");
    dir.Write("qvl", "");
    dir.Write("x.qvl.bak", "");
    std::filesystem::create_directory(dir / "x.qvl");
    ::mkfifo((dir / "pipe.qvl").c_str(), 0644);
    std::filesystem::create_symlink(dir / "nowhere", dir / "broken.qvl");
    std::filesystem::create_symlink(dir / "b.qvl", dir / "link.qvl");
    // A map no one may write is a map all the same.
    dir.Write("C.qvl", "k");
    ::chmod((dir / "C.qvl").c_str(), 0444);
    const MapList list = ListOf(dir, {"b.qvl", "A.qvl", "LEVEL01.QVL", "m.Qvl"});
    // Ordered without regard to case: A, b, C, LEVEL01, link, m.
    EXPECT_EQ(list.Entries(),
              (Names{"A.qvl", "b.qvl", "C.qvl", "LEVEL01.QVL", "link.qvl", "m.Qvl"}));
    // A freshly read list selects nothing, so it has no map path either.
    EXPECT_EQ(list.Selection(), MapList::NoSelection);
    EXPECT_EQ(list.CurrentMapPath(), "");
}

// When names fold to the same thing, their bytes decide. Uppercase ASCII bytes are smaller, so
// "A.qvl" comes before "a.qvl" and "Ab.qvl" before "ab.qvl".
TEST(MapList, NamesEqualButForCaseKeepTheirByteOrder) {
    TempDir dir;
    const MapList list = ListOf(dir, {"a.qvl", "B.qvl", "A.qvl", "ab.qvl", "Ab.qvl"});
    EXPECT_EQ(list.Entries(), (Names{"A.qvl", "a.qvl", "Ab.qvl", "ab.qvl", "B.qvl"}));
}

// After folding, "level1.qvl" sorts before "level10.qvl", since '.' is below '0', and
// "levelname-a" sorts before "levelname.qvl", since '-' is below '.'. The two names that fold
// alike keep byte order.
TEST(MapList, LongNamesAlikeAtTheStartSortByWhatFollows) {
    TempDir dir;
    const MapList list = ListOf(dir, {"LevelName-b.qvl", "levelname-a.qvl", "LEVELNAME-A.qvl",
                                      "level10.qvl", "Level1.qvl", "levelname.qvl"});
    EXPECT_EQ(list.Entries(), (Names{"Level1.qvl", "level10.qvl", "LEVELNAME-A.qvl",
                                     "levelname-a.qvl", "LevelName-b.qvl", "levelname.qvl"}));
}

// "LEVEL\xE9" folds to start with "level", so it lands between "b" and "zebra".
TEST(MapList, SortsByTheUnicodeCaseFoldingOfTheirNames) {
    TempDir dir;
    const MapList list = ListOf(dir, {"äpfel.qvl", "Äpfel.qvl", "Zebra.qvl", "apfel.qvl", "ÖL.qvl",
                                      "öl.qvl", "b.qvl", "LEVEL\xE9.qvl"});
    // Folded, "Ä" and "Ö" come after every ASCII letter; a name that is not UTF-8 (Latin-1
    // here) still folds its ASCII letters.
    EXPECT_EQ(list.Entries(), (Names{"apfel.qvl", "b.qvl", "LEVEL\xE9.qvl", "Zebra.qvl",
                                     "Äpfel.qvl", "äpfel.qvl", "ÖL.qvl", "öl.qvl"}));
}

// Names as long as a name may be, more than the listing keeps in one piece of memory.
TEST(MapList, ManyLongNamesSortAsAFewDo) {
    TempDir dir;
    Names files;
    Names expected;
    // 600 names, each about 250 bytes long, to push the listing beyond small inputs.
    for (int number = 0; number < 600; ++number) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%03d", number);
        // Upper and lower case in turn, "Ä" folding to "ä" of the same length.
        const std::string stem(number % 2 == 0 ? "\xC3\x84" : "\xC3\xA4");
        std::string name = stem + std::string(240, number % 2 == 0 ? 'X' : 'x') + digits + ".qvl";
        expected.push_back(name);
        // Inserts each name at (number * 7) % (number + 1). For example, number 3 goes to position
        // 1. This way the files are not created in sorted order.
        files.insert(files.begin() + (number * 7) % (number + 1), name);
    }
    EXPECT_EQ(ListOf(dir, files).Entries(), expected);
}

TEST(MapList, StepsWrapAroundBothWays) {
    TempDir dir;
    // Three entries, at positions 0, 1 and 2. The cases below run one after another on this same
    // list, each starting from SetSelection.
    MapList list = ListOf(dir, {"A.qvl", "b.qvl", "C.qvl"});
    struct Case {
        const char* name;
        int from;
        bool forward;
        int to;
    };
    const Case cases[] = {
        {"next from the last", 2, true, 0}, {"previous from the first", 0, false, 2},
        {"next from none", -1, true, 0},    {"previous from none", -1, false, 2},
        {"next in the middle", 0, true, 1}, {"previous in the middle", 2, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.SetSelection(c.from);
        // NextPosition and PreviousPosition only say where a step would land. The Select calls
        // below move the selection, and the two must agree.
        EXPECT_EQ(c.forward ? list.NextPosition() : list.PreviousPosition(), c.to);
        c.forward ? list.SelectNextMap() : list.SelectPreviousMap();
        EXPECT_EQ(list.Selection(), c.to);
    }
}

// With no entries, every step and SetSelection(0) leave NoSelection and an empty path. With one
// entry, a step in either direction, even from no selection, ends at 0.
TEST(MapList, EmptyAndSingleEntryLists) {
    TempDir empty;
    MapList none = ListOf(empty, {});
    EXPECT_EQ(none.NextPosition(), MapList::NoSelection);
    EXPECT_EQ(none.PreviousPosition(), MapList::NoSelection);
    none.SelectNextMap();
    EXPECT_EQ(none.Selection(), MapList::NoSelection);
    none.SelectPreviousMap();
    EXPECT_EQ(none.Selection(), MapList::NoSelection);
    none.SetSelection(0);
    EXPECT_EQ(none.Selection(), MapList::NoSelection);
    EXPECT_EQ(none.CurrentMapPath(), "");

    TempDir dir;
    MapList one = ListOf(dir, {"only.qvl"});
    one.SelectPreviousMap();
    EXPECT_EQ(one.Selection(), 0);
    one.SelectNextMap();
    EXPECT_EQ(one.Selection(), 0);
    one.SelectPreviousMap();
    EXPECT_EQ(one.Selection(), 0);
}

// Each case starts from a real selection, so the check shows that any position out of range,
// whether negative or too large, clears the selection rather than clamping it.
TEST(MapList, SelectionOutsideTheEntriesSelectsNothing) {
    TempDir dir;
    MapList list = ListOf(dir, {"a.qvl", "b.qvl"});
    for (int position : {-1, 2, 99, -5}) {
        list.SetSelection(1);
        list.SetSelection(position);
        EXPECT_EQ(list.Selection(), MapList::NoSelection) << position;
    }
}

// JoinPath adds one slash unless the directory already ends with one, and passes a ':' in the name
// through as it is.
TEST(MapList, CurrentMapPathJoinsDirectoryAndName) {
    TempDir dir;
    MapList list = ListOf(dir, {"x.qvl"});
    list.SetSelection(0);
    EXPECT_EQ(list.CurrentMapPath(), dir.Path() + "/x.qvl");
    EXPECT_EQ(JoinPath("/", "x.qvl"), "/x.qvl");
    EXPECT_EQ(JoinPath("/maps", "x.qvl"), "/maps/x.qvl");
    EXPECT_EQ(JoinPath("/maps/", "x.qvl"), "/maps/x.qvl");
    EXPECT_EQ(JoinPath("/maps", "a:b.qvl"), "/maps/a:b.qvl");
}

// A new directory is read afresh and the old selection is cleared, even though position 1 would
// exist in a longer list.
TEST(MapList, ChangingDirectoryReadsAgainAndClearsTheSelection) {
    TempDir first;
    TempDir second;
    second.Write("z.qvl", "");
    MapList list = ListOf(first, {"a.qvl", "b.qvl"});
    list.SetSelection(1);
    list.SetDirectory(second.Path());
    EXPECT_EQ(list.Entries(), Names{"z.qvl"});
    EXPECT_EQ(list.Selection(), MapList::NoSelection);
    EXPECT_EQ(list.Directory(), second.Path());
}

// A failed SetDirectory reports ENOENT and leaves the list empty with no selection. A failed
// Refresh, tested further down, keeps the list instead.
TEST(MapList, UnreadableDirectoryRaisesAndLeavesTheListEmpty) {
    TempDir dir;
    MapList list = ListOf(dir, {"a.qvl"});
    list.SetSelection(0);
    try {
        list.SetDirectory(dir / "missing");
        ADD_FAILURE() << "no error raised";
    } catch (const IoError& error) {
        EXPECT_EQ(error.ErrorNumber(), ENOENT);
        EXPECT_STREQ(error.what(), "File not found");
    }
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Selection(), MapList::NoSelection);
    // A path to a regular file is no directory, and it raises too.
    EXPECT_THROW(list.SetDirectory(dir / "a.qvl"), IoError);
}

// "B.qvl" and "b.QVL" fold alike, but only the exact bytes select.
TEST(MapList, SelectsByTheExactName) {
    TempDir dir;
    MapList list = ListOf(dir, {"a.qvl", "B.qvl", "b.QVL"});
    EXPECT_TRUE(list.SelectByName("b.QVL"));
    EXPECT_EQ(list.CurrentMapPath(), dir / "b.QVL");
    // Names are bytes: another case is another name.
    EXPECT_FALSE(list.SelectByName("A.qvl"));
    // A failed SelectByName clears the earlier selection; it does not keep it.
    EXPECT_EQ(list.Selection(), MapList::NoSelection);
}

// Refresh reads the directory again and finds the selection by name rather than by position. For
// example, c.qvl moves from 1 to 2 when b.qvl is added before it. A selected map that was removed
// keeps its entry, as the third case shows. SelectByName("") matches no name, so the last case
// starts with nothing selected.
TEST(MapList, RefreshFollowsTheDirectoryAndKeepsTheSelectedName) {
    struct Case {
        const char* name;
        const char* selected;  // "" for none
        Names added;
        Names removed;
        Names entries;
        const char* selectedAfter;
    };
    const Case cases[] = {
        {"a map added before the selected one",
         "c.qvl",
         {"b.qvl"},
         {},
         {"a.qvl", "b.qvl", "c.qvl"},
         "c.qvl"},
        {"a map removed before it", "c.qvl", {}, {"a.qvl"}, {"c.qvl"}, "c.qvl"},
        {"the selected map removed", "a.qvl", {}, {"a.qvl"}, {"a.qvl", "c.qvl"}, "a.qvl"},
        {"nothing selected stays so", "", {"b.qvl"}, {}, {"a.qvl", "b.qvl", "c.qvl"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        MapList list = ListOf(dir, {"a.qvl", "c.qvl"});
        list.SelectByName(c.selected);
        for (const std::string& name : c.added) {
            dir.Write(name, "k");
        }
        for (const std::string& name : c.removed) {
            std::filesystem::remove(dir / name);
        }
        list.Refresh();
        EXPECT_EQ(list.Entries(), c.entries);
        const std::string selectedAfter = c.selectedAfter;
        // An empty selectedAfter stands for no selection, and so for an empty path.
        EXPECT_EQ(list.CurrentMapPath(), selectedAfter.empty() ? "" : dir / selectedAfter);
    }
}

// Follow takes the names that changed and updates the list in place, reporting each entry through
// OnEntryChanged as its position and whether it was inserted. The cases run in order on one list.
// From {b, D}, adding A and c gives inserts at 0 and 2. Then a.qvl follows A.qvl by bytes, at 1.
// Removing A (at 0) leaves c at 2, which is removed, and Z then lands after D, at 3.
TEST(MapList, FollowTakesTheNamesThatChangedInPlaceInTheListsOrder) {
    TempDir dir;
    MapList list = ListOf(dir, {"b.qvl", "D.qvl"});
    std::vector<std::pair<int, bool>> told;
    list.OnEntryChanged = [&](int position, bool inserted) {
        told.emplace_back(position, inserted);
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        Names names;  // what the notices name
        std::vector<std::pair<int, bool>> told;
    };
    const Case cases[] = {
        {"maps added",
         [&] {
             dir.Write("A.qvl", "k");
             dir.Write("c.qvl", "k");
         },
         {"A.qvl", "c.qvl"},
         {{0, true}, {2, true}}},
        {"names equal but for case", [&] { dir.Write("a.qvl", "k"); }, {"a.qvl"}, {{1, true}}},
        {"what is no map",
         [&] {
             dir.Write(".e.qvl", "k");
             dir.Write("e.txt", "k");
             std::filesystem::create_directory(dir / "e.qvl");
         },
         {".e.qvl", "e.txt", "e.qvl"},
         {}},
        {"a map removed and one renamed",
         [&] {
             std::filesystem::remove(dir / "A.qvl");
             std::filesystem::rename(dir / "c.qvl", dir / "Z.qvl");
         },
         {"A.qvl", "c.qvl", "Z.qvl"},
         {{0, false}, {2, false}, {3, true}}},
        {"a name told again", [] {}, {"Z.qvl", "b.qvl"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        c.change();
        list.Follow(c.names);
        // After every step, the list must equal a full fresh reading with the default mask.
        EXPECT_EQ(list.Entries(), ListMapFiles(dir.Path(), MapList::DefaultMask));
        EXPECT_EQ(told, c.told);
    }
}

// A selected map whose file is removed stays listed and selected, flagged by SelectedGone, until
// the selection moves. Then the entry is dropped and the list shrinks to 2. Steps count the gone
// entry in place, so "next" from a gone b reaches c, and "next" from a gone last entry wraps to a.
TEST(MapList, TheSelectedMapGoneStaysUntilTheSelectionMovesAway) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* selected;
        std::function<void(MapList&)> move;
        const char* selectedAfter;
    };
    const Case cases[] = {
        {"next", "b.qvl", [](MapList& l) { l.SelectNextMap(); }, "c.qvl"},
        {"previous", "b.qvl", [](MapList& l) { l.SelectPreviousMap(); }, "a.qvl"},
        {"next from the last", "c.qvl", [](MapList& l) { l.SelectNextMap(); }, "a.qvl"},
        {"previous from the first", "a.qvl", [](MapList& l) { l.SelectPreviousMap(); }, "c.qvl"},
        {"another chosen", "a.qvl", [](MapList& l) { l.SetSelection(2); }, "c.qvl"},
        {"none chosen", "b.qvl", [](MapList& l) { l.SetSelection(MapList::NoSelection); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir maps;
        MapList list = ListOf(maps, {"a.qvl", "b.qvl", "c.qvl"});
        list.SelectByName(c.selected);
        std::filesystem::remove(maps / c.selected);
        // Follow is told the removed name, just as a watcher would report it.
        list.Follow({c.selected});
        // Still there, selected, named as before: the overlay and the steps go on from it.
        EXPECT_EQ(list.Count(), 3);
        EXPECT_TRUE(list.SelectedGone());
        EXPECT_EQ(list.CurrentMapPath(), maps / c.selected);
        // A full reading keeps it too.
        list.Refresh();
        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(list.CurrentMapPath(), maps / c.selected);
        c.move(list);
        const std::string after = c.selectedAfter;
        EXPECT_EQ(list.CurrentMapPath(), after.empty() ? "" : maps / after);
        EXPECT_EQ(list.Count(), 2);
        EXPECT_FALSE(list.SelectedGone());
    }

    // Alone in the list, the steps keep it; a map back under its name is that entry again.
    MapList one = ListOf(dir, {"only.qvl"});
    one.SetSelection(0);
    std::filesystem::remove(dir / "only.qvl");
    one.Follow({"only.qvl"});
    one.SelectNextMap();
    one.SelectPreviousMap();
    EXPECT_EQ(one.Entries(), Names{"only.qvl"});
    EXPECT_TRUE(one.SelectedGone());
    // Writing the file again under the same name turns the gone entry back into a present one.
    dir.Write("only.qvl", "k");
    one.Follow({"only.qvl"});
    EXPECT_FALSE(one.SelectedGone());
    dir.Write("other.qvl", "k");
    // The other map arrives, and the step moves onto it; only.qvl exists again, so both are
    // listed.
    one.Follow({"other.qvl"});
    one.SelectNextMap();
    EXPECT_EQ(one.Entries(), (Names{"only.qvl", "other.qvl"}));
    // Another directory forgets it.
    one.SelectPreviousMap();
    std::filesystem::remove(dir / "only.qvl");
    one.Follow({"only.qvl"});
    // Reading the directory again through SetDirectory, even with the same path, drops the gone
    // entry and its flag.
    one.SetDirectory(dir.Path());
    EXPECT_EQ(one.Entries(), Names{"other.qvl"});
    EXPECT_FALSE(one.SelectedGone());
}

TEST(MapList, AFailedRefreshKeepsTheListAsItWas) {
    TempDir dir;
    MapList list = ListOf(dir, {"a.qvl", "b.qvl"});
    list.SetSelection(1);
    // Deleting the whole directory makes the next reading fail.
    std::filesystem::remove_all(dir.Path());
    EXPECT_THROW(list.Refresh(), IoError);
    // The failed Refresh must leave both the old entries and the selection at 1.
    EXPECT_EQ(list.Entries(), (Names{"a.qvl", "b.qvl"}));
    EXPECT_EQ(list.Selection(), 1);
}

// WhyNotListed gives "" for a name that would be listed and a reason for one that would not. A
// name that does not exist raises IoError with ENOENT.
TEST(MapList, SaysWhyANameIsNotListed) {
    TempDir dir;
    dir.Write("a.qvl", "k");
    dir.Write(".hidden.qvl", "k");
    dir.Write("notes.txt", "k");
    std::filesystem::create_directory(dir / "folder.qvl");
    ::mkfifo((dir / "pipe.qvl").c_str(), 0644);
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"a.qvl", ""},
        {".hidden.qvl", "is a hidden file"},
        {"notes.txt", "is not a map file: its name does not match *.qvl"},
        {"folder.qvl", "is a directory, not a map file"},
        {"pipe.qvl", "is a FIFO, not a map file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WhyNotListed(dir.Path(), c.name, MapList::DefaultMask), c.why) << c.name;
    }
    try {
        WhyNotListed(dir.Path(), "missing.qvl", MapList::DefaultMask);
        ADD_FAILURE() << "no error raised";
    } catch (const IoError& error) {
        EXPECT_EQ(error.ErrorNumber(), ENOENT);
    }
}

// Patterns are separated by ';', matched without regard to case, with '*' and '?', and must cover
// the whole name. The empty pattern after a trailing ';' matched "a.txt" to nothing.
TEST(MapList, MaskWithSeveralPatterns) {
    EXPECT_TRUE(MatchesMask("LEVEL.QVL", "*.qvl"));
    EXPECT_TRUE(MatchesMask("a.txt", "*.qvl;*.txt"));
    EXPECT_FALSE(MatchesMask("a.qvlx", "*.qvl"));
    EXPECT_FALSE(MatchesMask("a.txt", "*.qvl;"));
    EXPECT_TRUE(MatchesMask("a1.qvl", "a?.qvl"));
}

}  // namespace
}  // namespace gravlok
