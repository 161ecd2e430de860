/*
 * Checks a map file by the reader's own line rules. CheckMap walks the lines through
 * MapByteReader; CheckLine reads each line in runs, hands every byte with its column to CheckByte,
 * then reports a wrong length; CheckMap adds too many or too few lines and data after the end
 * mark. Findings enforces the limit and sorts by place at the end, because a line's length is only
 * reported after its bytes.
 */
#include "MapCheck.h"

#include <algorithm>
#include <cstdint>

#include "CellDescription.h"
#include "FileByteSource.h"
#include "MapByteReader.h"
#include "MapGeometry.h"
#include "TileCodes.h"

namespace gravlok {

namespace {

// A longer line is only scanned for its end, as the reader does; its length is then unknown.
constexpr std::size_t CountedLineLength = 1 << 20;

// Clamps a place beyond the grid to its nearest cell: row 50, column 70 gives the 1×1 block at row
// 44, column 63.
CellBlock NearestCell(int row, std::size_t column) {
    return {std::min(row, MapHeight - 1),
            static_cast<int>(std::min<std::size_t>(column, MapWidth - 1)), 1, 1};
}

class Findings {
  public:
    explicit Findings(std::size_t limit) : limit_(limit) {}

    // Once full, Add drops further findings and CheckMap's loop stops.
    bool Full() const { return list_.size() >= limit_; }
    void Add(int row, std::size_t column, std::string message) {
        Add(row, column, std::move(message), NearestCell(row, column));
    }
    void Add(int row, std::size_t column, std::string message, CellBlock cells) {
        if (!Full()) {
            list_.push_back({row, static_cast<int>(column), std::move(message), cells});
        }
    }
    // Within a line the length is known last; it still comes before what lies beyond it.
    std::vector<MapFinding> InFileOrder() {
        // Stable, so findings at the same place keep their order; a 70-byte line with an LF at
        // column 66 has its length finding (column 64) sorted before the LF.
        std::stable_sort(list_.begin(), list_.end(), [](const auto& a, const auto& b) {
            return a.Row != b.Row ? a.Row < b.Row : a.Column < b.Column;
        });
        // Moves the list out, leaving this object empty.
        return std::move(list_);
    }

  private:
    std::size_t limit_;
    std::vector<MapFinding> list_;
};

void CheckByte(std::uint8_t byte, int row, std::size_t column, Findings& findings) {
    // An LF is reported at any column, but tile codes are checked only in the first MapWidth
    // columns.
    if (byte == MapByteReader::LineFeed) {
        findings.Add(row, column, "An LF without a CR before it does not end the line.");
    } else if (column < MapWidth && !IsTileCode(byte)) {
        findings.Add(row, column,
                     ByteText(byte) + " is not a tile code: shown as tile " +
                         std::to_string(TileIndexOf(byte)) + ".");
    }
}

// Checks the bytes of one line up to its CR, 0x1A or the data's end, and its length; returns
// the length counted.
std::size_t CheckLine(MapByteReader& reader, int row, Findings& findings) {
    std::size_t length = 0;
    // Each later call asks only for what remains of CountedLineLength, so length never passes it;
    // an empty run ends the line.
    for (auto run = reader.ReadUntilLineEnd(CountedLineLength); !run.empty();
         run = reader.ReadUntilLineEnd(CountedLineLength - length)) {
        for (const std::uint8_t byte : run) {
            CheckByte(byte, row, length++, findings);
        }
    }
    // Reaching the cap means the count stopped the line, not its end, so the rest is skipped to
    // keep the next line aligned.
    const bool uncounted = length == CountedLineLength;
    if (uncounted) {
        reader.SkipToLineEnd();
    }
    if (length != MapWidth) {
        // A 70-byte line is reported at column 64 on the row's last cell; a 50-byte one at column
        // 50 with the block of its 14 untouched cells.
        const int reached = static_cast<int>(std::min<std::size_t>(length, MapWidth));
        // A short line leaves the rest of its row as it was.
        const CellBlock cells = length < MapWidth ? CellBlock{row, reached, 1, MapWidth - reached}
                                                  : NearestCell(row, length);
        findings.Add(row, static_cast<std::size_t>(reached),
                     "The line is " + std::string(uncounted ? "more than " : "") +
                         std::to_string(length) + " bytes long, " + std::to_string(MapWidth) +
                         " expected.",
                     cells);
    }
    return length;
}

}  // namespace

std::vector<MapFinding> CheckMap(ByteSource& source, std::size_t limit) {
    MapByteReader reader(source);
    Findings findings(limit);
    // Lines read so far, which is also the row of the next line.
    int lines = 0;
    // Where the data ends: after the last line, or after its CR.
    int endRow = 0;
    std::size_t endColumn = 0;
    while (!reader.AtFileEnd() && !findings.Full()) {
        // Checked before reading a 46th line, which is never read; the mark is the whole last row.
        if (lines == MapHeight) {
            findings.Add(lines, 0, "The map has more than " + std::to_string(MapHeight) + " lines.",
                         {MapHeight - 1, 0, 1, MapWidth});
            return findings.InFileOrder();
        }
        endColumn = CheckLine(reader, lines, findings);
        endRow = lines++;
        // More data means the line ended at a line end, so SkipLine passes it and the end point
        // moves to column 0 of the next row.
        if (!reader.AtFileEnd()) {
            reader.SkipLine();
            endRow = lines;
            endColumn = 0;
        }
    }
    // 40 lines give the block of rows 40 to 44; an empty file gives "0 lines" and the whole grid.
    if (lines < MapHeight) {
        findings.Add(lines, 0,
                     "The map has " + std::to_string(lines) +
                         (lines == 1 ? " line, " : " lines, ") + std::to_string(MapHeight) +
                         " expected.",
                     {lines, 0, MapHeight - lines, MapWidth});
    }
    // Reported at the end point tracked above, and only while the limit leaves room.
    if (!findings.Full() && reader.DataFollowsEndMark()) {
        findings.Add(endRow, endColumn,
                     "The bytes after this 0x1A, which ends the map, are never read.");
    }
    return findings.InFileOrder();
}

std::vector<MapFinding> CheckMapFile(const std::string& path, std::size_t limit) {
    // Errors opening or reading the file pass through to the caller.
    FileByteSource source(path);
    return CheckMap(source, limit);
}

}  // namespace gravlok
