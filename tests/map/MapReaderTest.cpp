/*
 * Tests ReadMap, which loads a map from a ByteSource into MapCells and, when asked, keeps each
 * cell's byte in MapBytes. Fixed cases pin the line rules, the run-on of long lines, the grid's
 * end and layered loads. Broader tests demand the same cells and bytes as LiteralMapReader on
 * tricky and on seeded random inputs. Those inputs arrive through MemoryByteSource in pieces of
 * several sizes, with zero runs optionally treated as holes, and through ChoppyByteSource with
 * random pieces and listed holes. Every grid starts as tile 7, so cells no load reached stay
 * visible, and FailingSource shows that a read error propagates without undoing the cells already
 * written.
 */
#include "MapReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <initializer_list>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ChoppyByteSource.h"
#include "IoError.h"
#include "LiteralMapReader.h"
#include "MemoryByteSource.h"
#include "TileCodes.h"

namespace gravlok {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The grid is taken by value and returned after the load, so one call can load over the result of
// another, as the small-over-full test does.
MapCells Read(const Bytes& bytes, MapCells cells = {}) {
    MemoryByteSource source(bytes);
    ReadMap(source, cells);
    return cells;
}

MapCells Filled(TileIndex tile) {
    MapCells cells;
    for (std::size_t i = 0; i < MapCellCount; ++i) {
        cells.SetIndex(i, tile);
    }
    return cells;
}

// A load's outcome: the grid, read over cells that all hold tile 7, and the bytes kept beside it.
struct Loaded {
    MapCells cells = Filled(7);
    MapBytes bytes;
};

// What the format's rules, read literally, give for `file`.
Loaded LoadLiterally(std::span<const std::uint8_t> file) {
    Loaded loaded;
    LoadMapLiterally(file, loaded.cells, &loaded.bytes);
    return loaded;
}

MapCells ReadLiterally(std::span<const std::uint8_t> file) {
    return LoadLiterally(file).cells;
}

// The overload with bytes, so the result can be held to LoadLiterally's in both halves.
Loaded ReadThrough(ByteSource& source) {
    Loaded loaded;
    ReadMap(source, loaded.cells, loaded.bytes);
    return loaded;
}

std::string CellText(const Loaded& loaded, int row, int column) {
    std::ostringstream text;
    text << "tile " << int{loaded.cells.At(row, column)} << ", byte ";
    // A cell that no load reached has no byte, and it is shown as "none".
    if (const auto code = loaded.bytes.At(row, column)) {
        text << int{*code};
    } else {
        text << "none";
    }
    return text.str();
}

// Equal grids and bytes; else the first cell where they differ.
testing::AssertionResult SameLoad(const Loaded& actual, const Loaded& expected) {
    // Rows and columns are walked in file order, so the message names the earliest cell that
    // differs instead of dumping two whole grids.
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            if (actual.cells.At(row, column) != expected.cells.At(row, column) ||
                actual.bytes.At(row, column) != expected.bytes.At(row, column)) {
                return testing::AssertionFailure()
                       << "cell " << row << ", " << column << ": " << CellText(actual, row, column)
                       << " where the rules give " << CellText(expected, row, column);
            }
        }
    }
    return testing::AssertionSuccess();
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

// The tile every cell of the full test map holds.
TileIndex PatternTile(int row, int column) {
    // The index steps by one along each row and each column, wrapping after 61. For example, cell
    // (1, 61) gets 0, so neighbouring cells never share a tile.
    return static_cast<TileIndex>((row + column) % 62);
}

Bytes FullMap(const std::string& lineEnd, bool endAfterLastLine) {
    Bytes bytes;
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            bytes.push_back(TileCodes[PatternTile(row, column)]);
        }
        // The last row gets its line end only when endAfterLastLine is set, which covers files
        // that end right after their last byte.
        if (row < MapHeight - 1 || endAfterLastLine) {
            bytes.insert(bytes.end(), lineEnd.begin(), lineEnd.end());
        }
    }
    return bytes;
}

void ExpectFullPattern(const MapCells& cells) {
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            ASSERT_EQ(cells.At(row, column), PatternTile(row, column)) << row << "," << column;
        }
    }
}

TEST(ReadMap, FullMapWithAnyLineEndFillsEveryCell) {
    struct Case {
        const char* name;
        std::string lineEnd;
        bool endAfterLastLine;
        std::string trailer;
    };
    // Every case must fill the whole pattern: CR LF, a bare CR, no final line end, and a 0x1A
    // followed by bytes that must be ignored.
    const Case cases[] = {
        {"CR LF", "\r\n", true, ""},
        {"bare CR", "\r", true, ""},
        {"no end after the last line", "\r\n", false, ""},
        {"0x1A and rubbish after the map", "\r\n", true, "\x1A\x01\x02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = FullMap(c.lineEnd, c.endAfterLastLine);
        bytes.insert(bytes.end(), c.trailer.begin(), c.trailer.end());
        ExpectFullPattern(Read(bytes, Filled(7)));
    }
}

TEST(ReadMap, StopsOnceNoLaterByteCouldLandInTheGrid) {
    // A 1 MiB tail of 'k's that lands in no cell; reading it all would show up in the source's
    // position.
    constexpr std::size_t tailSize = 1 << 20;
    const Bytes fullMap = FullMap("\r\n", true);
    // Its first 44 lines, each with its line end.
    const Bytes firstRows(fullMap.begin(), fullMap.end() - (MapWidth + 2));
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The first case puts three extra lines after a full map, all outside the grid. The second
    // case makes row 44 one line that never ends.
    const Case cases[] = {
        {"rows beyond the grid", Concat({fullMap, Bytes(3, '\r'), Bytes(tailSize, 'k')})},
        {"a last line that never ends", Concat({firstRows, Bytes(tailSize, 'k')})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapCells cells = Filled(7);
        MemoryByteSource source(c.bytes);
        ReadMap(source, cells);
        EXPECT_EQ(cells, ReadLiterally(c.bytes));
        // A buffer's worth past the map at most, not the tail.
        EXPECT_LT(source.Position(), tailSize / 4);
    }
}

// Each case lists the tiles expected from cell 0 on. A row's first byte is stored before the
// line-end test, so an empty file stores the 0x1A that ReadByte reports at the data's end, as tile
// 29. LF, CR, 0x1A and 'a' all show tile 29 here.
TEST(ReadMap, LineRules) {
    struct Case {
        const char* name;
        std::string text;
        // Expected tiles from cell (0, 0) on; every later cell keeps tile 7.
        std::vector<TileIndex> tiles;
    };
    const Case cases[] = {
        {"LF without CR is a cell", "kl\nm", {1, 2, 29, 3}},
        {"0x1A inside a line ends the file", "kl\x1Amm\r\nkk", {1, 2}},
        {"empty file stores 0x1A as a cell", "", {29}},
        {"file starting with 0x1A", "\x1Akl", {29}},
        {"byte a shows tile 29, s shows 61", "as", {29, 61}},
        {"a final line end starts no row", "k\r\n", {1}},
        {"0x1A right after a line end ends the file", "k\r\n\x1Al", {1}},
        {"0x1A right after a bare CR ends the file", "k\r\x1Al", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MapCells cells = Read(BytesOf(c.text), Filled(7));
        for (std::size_t i = 0; i < MapCellCount; ++i) {
            const TileIndex expected = i < c.tiles.size() ? c.tiles[i] : 7;
            ASSERT_EQ(cells.AtIndex(i), expected) << "cell " << i;
        }
    }
}

// CR LF ends row 0, and the extra LF becomes row 1's first cell (tile 29), with 'l' at (1, 1).
TEST(ReadMap, SecondLineOfCrLfLfStartsWithTheLf) {
    const MapCells cells = Read(BytesOf("k\r\n\nl"), Filled(7));
    EXPECT_EQ(cells.At(0, 0), 1);
    EXPECT_EQ(cells.At(1, 0), 29);
    EXPECT_EQ(cells.At(1, 1), 2);
    EXPECT_EQ(cells.At(1, 2), 7);
}

// An empty line's first byte is read before the line-end test, so it becomes a cell. In
// "k\r\n\r\nl", row 1 stores CR, then LF (its next byte is not a CR), then 'l' at (1, 2). With
// bare CRs, row 1 stores CR, then 'l' at (1, 1).
TEST(ReadMap, EmptyLinesStoreTheirLineEndInTheCurrentRow) {
    struct Cell {
        int row;
        int column;
        TileIndex tile;
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        // The empty line's CR and LF, then the next line, all in row 1.
        {"ended by CR LF",
         "k\r\n\r\nl\r\nm",
         {{0, 0, 1}, {0, 1, 7}, {1, 0, 29}, {1, 1, 29}, {1, 2, 2}, {2, 0, 3}}},
        {"ended by a bare CR",
         "k\r\rl\rm",
         {{0, 0, 1}, {0, 1, 7}, {1, 0, 29}, {1, 1, 2}, {1, 2, 7}, {2, 0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MapCells cells = Read(BytesOf(c.text), Filled(7));
        for (const Cell& cell : c.cells) {
            EXPECT_EQ(cells.At(cell.row, cell.column), cell.tile) << cell.row << "," << cell.column;
        }
    }
}

// 70 'k's: 64 fill row 0 and 6 run on into row 1, columns 0 to 5. Row 1's own "lll" overwrites
// columns 0 to 2, columns 3 to 5 keep tile 1, and column 6 keeps 7.
TEST(ReadMap, LongLineRunsOnIntoTheNextRowWhichItsLineOverwrites) {
    const MapCells cells = Read(BytesOf(std::string(70, 'k') + "\r\nlll"), Filled(7));
    for (int column = 0; column < MapWidth; ++column) {
        EXPECT_EQ(cells.At(0, column), 1);
    }
    EXPECT_EQ(cells.At(1, 0), 2);
    EXPECT_EQ(cells.At(1, 2), 2);
    EXPECT_EQ(cells.At(1, 3), 1);  // run-on from row 0
    EXPECT_EQ(cells.At(1, 5), 1);
    EXPECT_EQ(cells.At(1, 6), 7);
}

// Rows are counted by lines, not by cells. Row 39's 448 'l's cover seven rows' worth from row 39
// on, and the part past row 44 is dropped. The next line is row 40, so it overwrites only that
// row, and rows 41 to 44 keep the 'l's.
TEST(ReadMap, BytesBeyondTheLastCellAreDropped) {
    MapCells cells = Filled(7);
    // Row 39 carries a line long enough to reach past the last cell, then rows follow.
    std::string lines;
    for (int row = 0; row < 39; ++row) {
        lines += std::string(64, 'k') + "\r\n";
    }
    lines += std::string(64 * 7, 'l') + "\r\n";
    lines += std::string(64, 'm') + "\r\n";
    cells = Read(BytesOf(lines), cells);
    EXPECT_EQ(cells.At(38, 63), 1);
    EXPECT_EQ(cells.At(39, 0), 2);
    EXPECT_EQ(cells.At(44, 63), 2);  // the long line filled the grid to its end
    EXPECT_EQ(cells.At(40, 0), 3);   // and the next line overwrote row 40
    EXPECT_EQ(cells.At(40, 63), 3);
    EXPECT_EQ(cells.At(41, 0), 2);
}

// Rows 0 to 44 are 'k', and row 44 runs on for 200 bytes past the grid's end. Every later 'l' line
// lands beyond the last cell, so every cell must be tile 1.
TEST(ReadMap, MoreThanFortyFiveRowsLeaveTheGridIntact) {
    std::string text;
    for (int row = 0; row < 60; ++row) {
        text += std::string(row == 44 ? 200 : 64, row < 45 ? 'k' : 'l') + "\r\n";
    }
    const MapCells cells = Read(BytesOf(text));
    for (std::size_t i = 0; i < MapCellCount; ++i) {
        ASSERT_EQ(cells.AtIndex(i), 1) << "cell " << i;
    }
}

// A 10-row, 20-column map of 's' loaded over the full pattern changes only that corner to tile 61;
// every other cell keeps its pattern tile.
TEST(ReadMap, SmallMapOverAFullOneOverwritesOnlyWhatItReaches) {
    MapCells cells = Read(FullMap("\r\n", true));
    std::string small;
    for (int row = 0; row < 10; ++row) {
        small += std::string(20, 's') + "\r\n";
    }
    cells = Read(BytesOf(small), cells);
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            const TileIndex expected =
                (row < 10 && column < 20) ? TileIndex{61} : PatternTile(row, column);
            ASSERT_EQ(cells.At(row, column), expected) << row << "," << column;
        }
    }
}

Bytes Repeat(const std::string& text, std::size_t times) {
    Bytes bytes;
    for (std::size_t i = 0; i < times; ++i) {
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    return bytes;
}

// Inputs where a shortcut would go wrong: line ends on either side of a read, 0x1A where a line
// end is expected, lines that leave the grid and come back, zero bytes that are cells and zero
// bytes that are only scanned.
std::vector<std::pair<std::string, Bytes>> TrickyInputs() {
    // One full row without its line end, used to build rows with either kind of line end.
    const std::string row(MapWidth, 'k');
    const Bytes pastTheGrid(MapCellCount + 100, 'm');
    return {
        {"empty", {}},
        {"only 0x1A", BytesOf("\x1A")},
        {"only CR", BytesOf("\r")},
        {"only CR LF", BytesOf("\r\n")},
        {"CR LF LF", BytesOf("k\r\n\nl")},
        {"CR CR", BytesOf("k\r\rl")},
        {"0x1A between CR and LF", BytesOf("k\r\x1A\nl")},
        {"0x1A right after a line end", BytesOf("k\r\n\x1Al")},
        {"0x1A first in a row", Concat({Repeat(row + "\r\n", 3), BytesOf("\x1Akk")})},
        {"empty lines of every kind", BytesOf("k\r\n\r\n\r\r\n\n\rl\r\nm")},
        {"full map", FullMap("\r\n", true)},
        {"full map, bare CR", FullMap("\r", false)},
        {"46 rows", Repeat(row + "\r\n", 46)},
        {"an empty line after the 45th", Concat({Repeat(row + "\r\n", 45), BytesOf("\r\nl")})},
        {"last row of 63 then 0x1A",
         Concat({Repeat(row + "\r", 44), Bytes(63, 'l'), BytesOf("\x1A")})},
        {"last row runs on", Concat({Repeat(row + "\r", 44), Bytes(5000, 'l'), BytesOf("\rm")})},
        {"first line past the grid, then a row", Concat({pastTheGrid, BytesOf("\r\nlll")})},
        {"row 43 past the grid, then row 44",
         Concat({Repeat(row + "\r", 43), pastTheGrid, BytesOf("\r\nlll\r\nmm")})},
        {"past the grid, then 0x1A", Concat({pastTheGrid, BytesOf("\x1A\rlll")})},
        {"past the grid to the end", pastTheGrid},
        {"zero bytes in the grid", Concat({BytesOf("k"), Bytes(100, 0), BytesOf("\r\nl")})},
        {"zero bytes past the grid", Concat({pastTheGrid, Bytes(70'000, 0), BytesOf("\rll")})},
        {"zero bytes across the grid's end",
         Concat({Bytes(MapCellCount - 10, 'k'), Bytes(100, 0), BytesOf("s\r\nl")})},
        {"zero bytes then the file's end", Concat({pastTheGrid, Bytes(70'000, 0)})},
        {"0x1A after zero bytes past the grid",
         Concat({pastTheGrid, Bytes(70'000, 0), BytesOf("\x1A\rll")})},
        {"zero bytes from the edge of a read of 64 KiB",
         Concat({Bytes(64 * 1024, 'm'), Bytes(70'000, 0), BytesOf("\rll")})},
        {"zero bytes up to the edge of a read of 64 KiB",
         Concat({pastTheGrid, Bytes(64 * 1024 - pastTheGrid.size(), 0), BytesOf("\r\nll")})},
        {"CR LF across two reads of 64 KiB",
         Concat({Bytes(64 * 1024 - 1, 'k'), BytesOf("\r\nl\r\nm")})},
        {"LF after CR in the next read of 64 KiB",
         Concat({Bytes(64 * 1024 - 1, 'k'), BytesOf("\r"), BytesOf("\n\nl")})},
    };
}

// The shapes are: whole buffers, single bytes, two bytes, pieces just under and just over a row,
// and 4097. Some of them turn zero runs into holes for SkipHole to skip. Each input is checked
// both cells-only and with bytes kept.
TEST(ReadMap, MatchesTheLiteralRulesHoweverTheBytesArrive) {
    struct Shape {
        std::size_t pieceSize;
        bool zeroRunsAreHoles;
    };
    const Shape shapes[] = {
        {std::numeric_limits<std::size_t>::max(), false},
        {std::numeric_limits<std::size_t>::max(), true},
        {1, false},
        {1, true},
        {2, true},
        {63, true},
        {65, false},
        {4097, true},
    };
    for (const auto& [name, bytes] : TrickyInputs()) {
        const Loaded expected = LoadLiterally(bytes);
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(name + ", pieces of " + std::to_string(shape.pieceSize) +
                         (shape.zeroRunsAreHoles ? ", zero runs as holes" : ""));
            MapCells cells = Filled(7);
            MemoryByteSource source(bytes, shape.pieceSize, shape.zeroRunsAreHoles);
            ReadMap(source, cells);
            EXPECT_EQ(cells, expected.cells);

            // A fresh source, because the first one was read to its end.
            MemoryByteSource again(bytes, shape.pieceSize, shape.zeroRunsAreHoles);
            EXPECT_TRUE(SameLoad(ReadThrough(again), expected));
        }
    }
}

// A map drawn from `seed`, with the stretches of its zero bytes that stand for holes.
struct RandomMap {
    Bytes bytes;
    std::vector<Hole> holes;
};

// Maps as they come from editors and from damage: lines of about 64 bytes and lines far past
// the grid, every kind of line end, a 0x1A now and then, stored zero bytes and holes, sometimes
// any byte at all, and more or fewer than 45 lines.
class RandomMapMaker {
  public:
    // Seeded, so any failing map can be rebuilt from its seed alone.
    explicit RandomMapMaker(std::uint32_t seed) : random_(seed) {}

    RandomMap Make() {
        map_ = {};
        // One map in ten is noise only, under 4000 bytes. Of the rest, a third have fewer than 12
        // lines and the others 40 to 49, around the grid's 45 rows. Half of them get a noise
        // trailer.
        if (OneIn(10)) {
            AppendNoise(Below(4000));
            return map_;
        }
        const std::size_t lines = OneIn(3) ? Below(12) : 40 + Below(10);
        for (std::size_t line = 0; line < lines; ++line) {
            AppendLine();
            AppendLineEnd();
        }
        if (OneIn(2)) {
            AppendNoise(Below(200));
        }
        return map_;
    }

  private:
    // Takes the remainder of one draw, so `bound` must be above zero.
    std::size_t Below(std::size_t bound) { return random_() % bound; }
    bool OneIn(std::size_t chances) { return Below(chances) == 0; }

    // Mostly about 64, now and then a few rows' worth, past the grid, or past a read of 64 KiB.
    std::size_t LineLength() {
        // In 16 draws: 2 give under 4 bytes, 2 under 300, 2 whole rows (1 to 8) plus up to 2
        // bytes, and 1 past the grid (1 in 32 of those past 64 KiB). The other 9 give MapWidth - 4
        // to MapWidth + 4.
        switch (Below(16)) {
            case 0:
            case 1:
                return Below(4);
            case 2:
            case 3:
                return Below(300);
            case 4:
            case 5:
                return MapWidth * (1 + Below(8)) + Below(3);
            case 6:
                return OneIn(32) ? 64 * 1024 + Below(70'000) : MapCellCount + Below(3000);
            default:
                return MapWidth - 4 + Below(9);
        }
    }

    // One run in 32 is longer than a 64 KiB read; the rest are 1 to 300 zeros.
    std::size_t ZeroRunLength() { return OneIn(32) ? 64 * 1024 + Below(70'000) : 1 + Below(300); }

    // A line of codes, now and then any byte, with a 0x1A or a run of zeros somewhere in one
    // line of a few dozen.
    void AppendLine() {
        const std::size_t length = LineLength();
        // Splits the line at a point drawn from 0 to `length`, so a disturbance can fall anywhere
        // in it. A disturbance adds bytes beyond `length`.
        const std::size_t at = Below(length + 1);
        AppendCodes(at);
        // 1 in 100 lines gets a 0x1A, and 6 in 100 get a run of zeros.
        const std::size_t disturbance = Below(100);
        if (disturbance == 0) {
            map_.bytes.push_back(0x1A);
        } else if (disturbance < 7) {
            AppendZeros(ZeroRunLength());
        }
        AppendCodes(length - at);
    }

    // Tile codes, and now and then any other byte but 0x1A, which the lines place themselves.
    void AppendCodes(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t code = TileCodes[Below(TileCodes.size())];
            if (OneIn(50)) {
                code = static_cast<std::uint8_t>(random_());
                // A random byte that comes out as 0x1A becomes 0, so 0x1A only appears where
                // AppendLine or the noise puts it.
                code = code == 0x1A ? 0 : code;
            }
            map_.bytes.push_back(code);
        }
    }

    void AppendLineEnd() {
        // CR LF is weighted 3 in 8. The empty end joins a line to the next one, making longer
        // lines.
        static const std::string Ends[] = {"\r\n", "\r\n", "\r\n",   "\r",
                                           "",     "\n",   "\r\n\n", "\r\r\n"};
        const std::string& end = Ends[Below(std::size(Ends))];
        map_.bytes.insert(map_.bytes.end(), end.begin(), end.end());
    }

    // A run of zero bytes, part of which, when it is long, a sparse file would not store.
    void AppendZeros(std::size_t count) {
        const std::size_t begin = map_.bytes.size();
        map_.bytes.resize(begin + count, 0);
        // Runs of 8 or fewer get no hole, and 3 in 4 longer runs get one. The hole starts in the
        // run's first half and ends no later than the run's end (holeBegin + 1 + at most begin +
        // count - holeBegin - 1), so holes cover only zeros, as ChoppyByteSource requires.
        if (count > 8 && !OneIn(4)) {
            const std::size_t holeBegin = begin + Below(count / 2);
            map_.holes.push_back({holeBegin, holeBegin + 1 + Below(begin + count - holeBegin)});
        }
    }

    // Bytes the format gives a meaning to, mostly, and zero runs.
    void AppendNoise(std::size_t count) {
        static constexpr std::uint8_t Meaningful[] = {0x0D, 0x0A, 0x1A, 0x00, 0x6B, 0x6C};
        for (std::size_t i = 0; i < count; ++i) {
            // 1 in 50 noise steps appends a zero run of 1 to 100. Of the rest, a third are any
            // byte, 0x1A included, and two thirds are drawn from Meaningful.
            if (OneIn(50)) {
                AppendZeros(1 + Below(100));
            } else {
                map_.bytes.push_back(OneIn(3) ? static_cast<std::uint8_t>(random_())
                                              : Meaningful[Below(std::size(Meaningful))]);
            }
        }
    }

    std::mt19937 random_;
    RandomMap map_;
};

TEST(ReadMap, MatchesTheLiteralRulesOnSeededRandomMapsReadInShortPiecesWithHoles) {
    // Every seed builds its map and chops its reads from that same seed, and a failure names the
    // seed and the map's size.
    constexpr std::uint32_t Maps = 3000;
    for (std::uint32_t seed = 1; seed <= Maps; ++seed) {
        const RandomMap map = RandomMapMaker(seed).Make();
        ChoppyByteSource source(map.bytes, map.holes, seed);
        ASSERT_TRUE(SameLoad(ReadThrough(source), LoadLiterally(map.bytes)))
            << "map " << seed << ", " << map.bytes.size() << " bytes";
    }
}

// What a cell's byte is after a load, the cells around it seen as "text" (the byte or "-" for
// none) along row 0 and down column 0.
TEST(ReadMap, KeepsTheBytesBesideTheCellsUnderTheSameRules) {
    // One character per cell: '$' where the load noted the file's end, the byte itself, or '-'
    // where no load reached the cell.
    const auto rowText = [](const MapBytes& codes, int row, int width) {
        std::string text;
        for (int column = 0; column < width; ++column) {
            const auto code = codes.At(row, column);
            text += codes.EndedAt(row, column) ? '$' : code ? static_cast<char>(*code) : '-';
        }
        return text;
    };
    struct Case {
        const char* name;
        std::vector<std::string> loads;
        std::vector<std::string> rows;  // the first six cells of rows 0 to 2; "$" where it ended
    };
    const Case cases[] = {
        {"nothing loaded", {}, {"------", "------", "------"}},
        {"a short file reaches only its cells", {"kl\r\nm"}, {"kl----", "m-----", "------"}},
        {"a second load overwrites only what it reaches",
         {"kkkkk\r\nkkkk\r\nkkk", "ab\r\nc"},
         {"abkkk-", "ckkk--", "kkk---"}},
        {"an LF without CR is a byte of the row", {"k\nl\r\nm"}, {"k\nl---", "m-----", "------"}},
        {"an empty file notes its end at the first cell",
         {"kk\r\nkk", ""},
         {"$k----", "kk----", "------"}},
        {"a file of its end mark holds it at the first cell",
         {"kk\r\nkk", "\x1Akk"},
         {"\x1Ak----", "kk----", "------"}},
        {"a byte read after the end was noted", {"", "m"}, {"m-----", "------", "------"}},
        {"nothing after 0x1A", {"kk\x1Akk\r\nkk"}, {"kk----", "------", "------"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapCells cells;
        MapBytes codes;
        for (const std::string& load : c.loads) {
            const Bytes bytes = BytesOf(load);
            MemoryByteSource source(bytes);
            ReadMap(source, cells, codes);
        }
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(rowText(codes, row, 6), c.rows[static_cast<std::size_t>(row)])
                << "row " << row;
        }
        // None of these small files reaches the grid's last cell, so it has no byte.
        EXPECT_FALSE(codes.At(MapHeight - 1, MapWidth - 1));
    }
}

TEST(ReadMap, ScansPastTheGridWithoutReadingHoles) {
    // 1 MiB of zeros, which the source below treats as a hole.
    constexpr std::size_t holeSize = 1 << 20;
    const Bytes pastTheGrid(MapCellCount + 100, 'm');
    const std::string row(MapWidth, 'k');
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"a CR after the hole starts a row",
         Concat({pastTheGrid, Bytes(holeSize, 0), BytesOf("\r\nl")})},
        {"the hole runs to the end", Concat({pastTheGrid, Bytes(holeSize, 0)})},
        {"row 43 past the grid, a hole, then row 44",
         Concat({Repeat(row + "\r", 43), pastTheGrid, Bytes(holeSize, 0), BytesOf("\rlll")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapCells cells = Filled(7);
        // Whole-buffer pieces, with zero runs as holes, so the only way past the zeros without
        // handing them out is SkipHole.
        MemoryByteSource source(c.bytes, std::numeric_limits<std::size_t>::max(), true);
        ReadMap(source, cells);
        EXPECT_EQ(cells, ReadLiterally(c.bytes));
        // Under 256 KiB handed out shows that the zeros were skipped, while the cells still match
        // the literal rules.
        EXPECT_LT(source.HandedOut(), holeSize / 4);
    }
}

// Hands out its bytes, then fails as a disk would; with none, its very first read fails.
class FailingSource : public ByteSource {
  public:
    explicit FailingSource(Bytes bytes) : bytes_(std::move(bytes)) {}
    // The first read copies all the bytes in one piece, so the buffer must hold at least that
    // many. Every later read raises EIO.
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        if (handedOut_ || bytes_.empty()) {
            throw IoError(EIO);
        }
        handedOut_ = true;
        std::copy(bytes_.begin(), bytes_.end(), buffer.begin());
        return bytes_.size();
    }

  private:
    Bytes bytes_;
    bool handedOut_ = false;
};

// A read error must propagate as IoError and keep every cell written before it. In the second
// case, the cells from "kkk\r\nll" must match the literal load of exactly those bytes.
TEST(ReadMap, ReadErrorKeepsTheCellsWrittenBeforeIt) {
    struct Case {
        const char* name;
        std::string before;
        MapCells expected;
    };
    const Case cases[] = {
        {"on the very first read", "", Filled(7)},
        {"after two lines", "kkk\r\nll", ReadLiterally(BytesOf("kkk\r\nll"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapCells cells = Filled(7);
        FailingSource source(BytesOf(c.before));
        try {
            ReadMap(source, cells);
            ADD_FAILURE() << "the read error was swallowed";
        } catch (const IoError& error) {
            EXPECT_EQ(error.ErrorNumber(), EIO);
            // The message shown for EIO, as IoError builds it.
            EXPECT_STREQ(error.what(), "I/O error 5");
        }
        EXPECT_EQ(cells, c.expected);
    }
}

}  // namespace
}  // namespace gravlok
