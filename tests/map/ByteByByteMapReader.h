#pragma once

#include <cstdint>
#include <span>

#include "MapBytes.h"
#include "MapCells.h"
#include "TileCodes.h"

namespace gravlok {

// The map format's rules applied a byte at a time, as plainly as they can be written, with no
// shortcut: every byte is looked at and bytes beyond the last cell are dropped. The yardstick
// the buffered reader must match on every input. Keeps the bytes in `codes` when given.
inline void ReadMapByteByByte(std::span<const std::uint8_t> bytes, MapCells& cells,
                              MapBytes* codes = nullptr) {
    constexpr std::uint8_t endOfFile = 0x1A;
    constexpr std::uint8_t carriageReturn = 0x0D;
    constexpr std::uint8_t lineFeed = 0x0A;
    std::size_t position = 0;
    const auto atFileEnd = [&] { return position == bytes.size() || bytes[position] == endOfFile; };
    const auto atLineEnd = [&] { return atFileEnd() || bytes[position] == carriageReturn; };
    const auto readByte = [&] { return atFileEnd() ? endOfFile : bytes[position++]; };
    const auto skipLine = [&] {
        std::uint8_t byte = 0;
        do {
            byte = readByte();
        } while (byte != carriageReturn && byte != endOfFile);
        if (byte == carriageReturn && position < bytes.size() && bytes[position] == lineFeed) {
            ++position;
        }
    };

    std::size_t row = 0;
    do {
        std::size_t column = 0;
        do {
            const std::size_t index = row * MapWidth + column;
            const std::uint8_t code = readByte();
            if (index < MapCellCount) {
                cells.SetIndex(index, TileIndexByWalk(code));
                if (codes != nullptr) {
                    codes->Store(index, {&code, 1});
                }
            }
            ++column;
        } while (!atLineEnd());
        skipLine();
        ++row;
    } while (!atFileEnd());
}

}  // namespace gravlok
