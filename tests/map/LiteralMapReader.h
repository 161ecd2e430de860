#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "MapBytes.h"
#include "MapCells.h"
#include "MapGeometry.h"
#include "TileCodes.h"

namespace gravlok {

// The map format's rules as they are written, a byte at a time and with no shortcut: four
// primitives on a read position in the file, and the load's steps on top of them. The one thing
// added is what the rules leave open, and what the real reader does there: a byte whose cell
// lies past the grid's last cell is dropped; and for the bytes kept beside the tiles, a cell
// filled at the end of the data is kept as the file's end, not as a 0x1A it holds. A byte's tile is
// TileIndexOf's, which the tile code tests hold to the walk over the table for every byte. The
// yardstick that LoadMap must match on every input, in the map tests and in the fuzz target.
class LiteralMapReader {
  public:
    static constexpr std::uint8_t EndOfFile = 0x1A;
    static constexpr std::uint8_t CarriageReturn = 0x0D;
    static constexpr std::uint8_t LineFeed = 0x0A;

    explicit LiteralMapReader(std::span<const std::uint8_t> file) : file_(file) {}

    // Read a byte: 0x1A, not moving, at the end of the data or at a 0x1A; else the byte, moving
    // past it.
    std::uint8_t ReadByte() {
        if (AtDataEnd()) {
            return EndOfFile;
        }
        if (file_[position_] == EndOfFile) {
            return EndOfFile;
        }
        return file_[position_++];
    }

    // At line end: the next byte is CR or 0x1A, or the data has ended.
    bool AtLineEnd() const {
        return AtDataEnd() || file_[position_] == CarriageReturn || file_[position_] == EndOfFile;
    }

    // Skip line: bytes are read until a CR has been read or 0x1A comes back; an LF right after
    // that CR goes with it.
    void SkipLine() {
        std::uint8_t byte = 0;
        do {
            byte = ReadByte();
        } while (byte != CarriageReturn && byte != EndOfFile);
        if (byte == CarriageReturn && !AtDataEnd() && file_[position_] == LineFeed) {
            ++position_;
        }
    }

    // At file end: the next byte is 0x1A, or the data has ended.
    bool AtFileEnd() const { return AtDataEnd() || file_[position_] == EndOfFile; }

    // The load's steps: each row's cells until the line ends (its first byte read before the
    // test), the rest of the line skipped, rows until the file ends. Keeps each byte in `bytes`
    // too when given.
    void Load(MapCells& cells, MapBytes* bytes) {
        std::size_t row = 0;
        std::size_t column = 0;
        do {
            do {
                const bool ended = AtDataEnd();
                const std::uint8_t code = ReadByte();
                Store(row * MapWidth + column, code, ended, cells, bytes);
                ++column;
            } while (!AtLineEnd());
            SkipLine();
            ++row;
            column = 0;
        } while (!AtFileEnd());
    }

  private:
    bool AtDataEnd() const { return position_ == file_.size(); }

    // A byte read at the end of the data is none the file holds: the bytes note the end.
    static void Store(std::size_t index, std::uint8_t code, bool ended, MapCells& cells,
                      MapBytes* bytes) {
        if (index >= MapCellCount) {
            return;
        }
        cells.SetIndex(index, TileIndexOf(code));
        if (bytes == nullptr) {
            return;
        }
        if (ended) {
            bytes->StoreEnd(index);
        } else {
            bytes->Store(index, {&code, 1});
        }
    }

    std::span<const std::uint8_t> file_;
    std::size_t position_ = 0;
};

// Loads `file` into `cells` (and `bytes`, when given) by the literal rules.
inline void LoadMapLiterally(std::span<const std::uint8_t> file, MapCells& cells,
                             MapBytes* bytes = nullptr) {
    LiteralMapReader(file).Load(cells, bytes);
}

}  // namespace gravlok
