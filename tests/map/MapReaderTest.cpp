#include "MapReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ByteByByteMapReader.h"
#include "IoError.h"
#include "MemoryByteSource.h"
#include "TileCodes.h"

namespace gravlok {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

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

// The grid the format's rules give for `bytes`, read over cells that all hold tile 7.
MapCells ReadByteByByte(std::span<const std::uint8_t> bytes) {
    MapCells cells = Filled(7);
    ReadMapByteByByte(bytes, cells);
    return cells;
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
    return static_cast<TileIndex>((row + column) % 62);
}

Bytes FullMap(const std::string& lineEnd, bool endAfterLastLine) {
    Bytes bytes;
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            bytes.push_back(TileCodes[PatternTile(row, column)]);
        }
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
    constexpr std::size_t tailSize = 1 << 20;
    const Bytes fullMap = FullMap("\r\n", true);
    // Its first 44 lines, each with its line end.
    const Bytes firstRows(fullMap.begin(), fullMap.end() - (MapWidth + 2));
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"rows beyond the grid", Concat({fullMap, Bytes(3, '\r'), Bytes(tailSize, 'k')})},
        {"a last line that never ends", Concat({firstRows, Bytes(tailSize, 'k')})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapCells cells = Filled(7);
        MemoryByteSource source(c.bytes);
        ReadMap(source, cells);
        EXPECT_EQ(cells, ReadByteByByte(c.bytes));
        // A buffer's worth past the map at most, not the tail.
        EXPECT_LT(source.Position(), tailSize / 4);
    }
}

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

TEST(ReadMap, SecondLineOfCrLfLfStartsWithTheLf) {
    const MapCells cells = Read(BytesOf("k\r\n\nl"), Filled(7));
    EXPECT_EQ(cells.At(0, 0), 1);
    EXPECT_EQ(cells.At(1, 0), 29);
    EXPECT_EQ(cells.At(1, 1), 2);
    EXPECT_EQ(cells.At(1, 2), 7);
}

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
        {"CR LF across two reads of 64 KiB",
         Concat({Bytes(64 * 1024 - 1, 'k'), BytesOf("\r\nl\r\nm")})},
        {"LF after CR in the next read of 64 KiB",
         Concat({Bytes(64 * 1024 - 1, 'k'), BytesOf("\r"), BytesOf("\n\nl")})},
    };
}

TEST(ReadMap, MatchesTheByteByByteRulesHoweverTheBytesArrive) {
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
        const MapCells expected = ReadByteByByte(bytes);
        MapCells expectedWithBytes = Filled(7);
        MapBytes expectedBytes;
        ReadMapByteByByte(bytes, expectedWithBytes, &expectedBytes);
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(name + ", pieces of " + std::to_string(shape.pieceSize) +
                         (shape.zeroRunsAreHoles ? ", zero runs as holes" : ""));
            MapCells cells = Filled(7);
            MemoryByteSource source(bytes, shape.pieceSize, shape.zeroRunsAreHoles);
            ReadMap(source, cells);
            EXPECT_EQ(cells, expected);

            MapCells cellsWithBytes = Filled(7);
            MapBytes codes;
            MemoryByteSource again(bytes, shape.pieceSize, shape.zeroRunsAreHoles);
            ReadMap(again, cellsWithBytes, codes);
            EXPECT_EQ(cellsWithBytes, expected);
            EXPECT_TRUE(codes == expectedBytes);
        }
    }
}

// What a cell's byte is after a load, the cells around it seen as "text" (the byte or "-" for
// none) along row 0 and down column 0.
TEST(ReadMap, KeepsTheBytesBesideTheCellsUnderTheSameRules) {
    const auto rowText = [](const MapBytes& codes, int row, int width) {
        std::string text;
        for (int column = 0; column < width; ++column) {
            const auto code = codes.At(row, column);
            text += code ? static_cast<char>(*code) : '-';
        }
        return text;
    };
    struct Case {
        const char* name;
        std::vector<std::string> loads;
        std::vector<std::string> rows;  // the first six cells of rows 0 to 2
    };
    const Case cases[] = {
        {"nothing loaded", {}, {"------", "------", "------"}},
        {"a short file reaches only its cells", {"kl\r\nm"}, {"kl----", "m-----", "------"}},
        {"a second load overwrites only what it reaches",
         {"kkkkk\r\nkkkk\r\nkkk", "ab\r\nc"},
         {"abkkk-", "ckkk--", "kkk---"}},
        {"an LF without CR is a byte of the row", {"k\nl\r\nm"}, {"k\nl---", "m-----", "------"}},
        {"an empty file stores its end at the first cell",
         {"kk\r\nkk", ""},
         {"\x1Ak----", "kk----", "------"}},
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
        EXPECT_FALSE(codes.At(MapHeight - 1, MapWidth - 1));
    }
}

TEST(ReadMap, ScansPastTheGridWithoutReadingHoles) {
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
        MemoryByteSource source(c.bytes, std::numeric_limits<std::size_t>::max(), true);
        ReadMap(source, cells);
        EXPECT_EQ(cells, ReadByteByByte(c.bytes));
        EXPECT_LT(source.HandedOut(), holeSize / 4);
    }
}

// Hands out its bytes, then fails as a disk would; with none, its very first read fails.
class FailingSource : public ByteSource {
  public:
    explicit FailingSource(Bytes bytes) : bytes_(std::move(bytes)) {}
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

TEST(ReadMap, ReadErrorKeepsTheCellsWrittenBeforeIt) {
    struct Case {
        const char* name;
        std::string before;
        MapCells expected;
    };
    const Case cases[] = {
        {"on the very first read", "", Filled(7)},
        {"after two lines", "kkk\r\nll", ReadByteByByte(BytesOf("kkk\r\nll"))},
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
            EXPECT_STREQ(error.what(), "I/O error 5");
        }
        EXPECT_EQ(cells, c.expected);
    }
}

}  // namespace
}  // namespace gravlok
