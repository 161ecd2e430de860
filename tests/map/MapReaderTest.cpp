#include "MapReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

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

TEST(ReadMap, StopsAfterTheLastRowWithoutReadingTheRest) {
    Bytes bytes = FullMap("\r\n", true);
    const std::size_t mapSize = bytes.size();
    // Rows beyond the grid, then a long tail: none of it has a cell to go to.
    bytes.insert(bytes.end(), 3, '\r');
    bytes.insert(bytes.end(), 1 << 20, 'k');
    MapCells cells;
    MemoryByteSource source(bytes);
    ReadMap(source, cells);
    ExpectFullPattern(cells);
    EXPECT_LT(source.Position(), mapSize + 64 * 1024);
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
    const MapCells cells = Read(BytesOf("k\r\n\r\nl\r\nm"), Filled(7));
    EXPECT_EQ(cells.At(0, 0), 1);
    EXPECT_EQ(cells.At(0, 1), 7);
    EXPECT_EQ(cells.At(1, 0), 29);  // CR of the empty line
    EXPECT_EQ(cells.At(1, 1), 29);  // its LF
    EXPECT_EQ(cells.At(1, 2), 2);
    EXPECT_EQ(cells.At(2, 0), 3);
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

// Hands out a few bytes, then fails as a disk would.
class FailingSource : public ByteSource {
  public:
    explicit FailingSource(Bytes bytes) : bytes_(std::move(bytes)) {}
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        if (handedOut_) {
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
    MapCells cells = Filled(7);
    FailingSource source(BytesOf("kkk\r\nll"));
    try {
        ReadMap(source, cells);
        FAIL() << "the read error was swallowed";
    } catch (const IoError& error) {
        EXPECT_EQ(error.ErrorNumber(), EIO);
        EXPECT_STREQ(error.what(), "I/O error 5");
    }
    EXPECT_EQ(cells.At(0, 2), 1);
    EXPECT_EQ(cells.At(1, 1), 2);
    EXPECT_EQ(cells.At(1, 2), 7);
}

}  // namespace
}  // namespace gravlok
