/*
 * Tests only which block of cells each finding from CheckMap marks, for map texts built from a
 * full 45 × 64 grid of '2' with one change. CellsOf runs the check over the bytes in memory and
 * keeps each finding's block.
 */
#include "MapCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemoryByteSource.h"

namespace gravlok {
namespace {

// 45 lines of 64 codes ended by CR LF, with `change` applied to the lines first.
std::string Map(void (*change)(std::vector<std::string>&)) {
    // Lines are changed before CR LF is added, so a change to a line's length moves where its line
    // end falls.
    std::vector<std::string> lines(MapHeight, std::string(MapWidth, '2'));
    change(lines);
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

std::vector<CellBlock> CellsOf(const std::string& bytes) {
    MemoryByteSource source({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    std::vector<CellBlock> cells;
    for (const MapFinding& finding : CheckMap(source, 100)) {
        cells.push_back(finding.Cells);
    }
    return cells;
}

// The messages and places are the tool's, tested there; here: which cells each finding marks,
// always inside the grid.
TEST(CheckMap, EachFindingNamesTheCellsItIsAbout) {
    const struct {
        const char* name;
        std::string bytes;
        std::vector<CellBlock> cells;
    } cases[] = {
        {"a byte that is no tile code", Map([](auto& l) { l[1][5] = 'a'; }), {{1, 5, 1, 1}}},
        {"a short line: the cells it does not reach",
         Map([](auto& l) { l[2].resize(60); }),
         {{2, 60, 1, 4}}},
        {"a long line: its last cell", Map([](auto& l) { l[3] += "22"; }), {{3, 63, 1, 1}}},
        {"missing lines: their rows", Map([](auto& l) { l.resize(40); }), {{40, 0, 5, MapWidth}}},
        {"a line too many: the last row",
         Map([](auto& l) { l.push_back("2"); }),
         {{44, 0, 1, MapWidth}}},
        {"an LF beyond the grid: the nearest cell",
         Map([](auto& l) { l[7] += "\n"; }),
         {{7, 63, 1, 1}, {7, 63, 1, 1}}},
        {"data after the end mark after the last line: the last cell",
         Map([](auto&) {}) + "\x1A" + "x",
         {{44, 0, 1, 1}}},
        {"an empty file: the whole grid", "", {{0, 0, MapHeight, MapWidth}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CellsOf(c.bytes), c.cells) << c.name;
    }
}

}  // namespace
}  // namespace gravlok
