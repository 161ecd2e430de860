/*
 * Builds a designer's one-line text for a cell from the tile shown (MapCells) and the byte the
 * file held there (MapBytes). The cases are tried in a fixed order: outside the grid, file ended
 * before the cell, not read yet, the end-of-file byte, a byte that is no tile code, and a plain
 * tile. Each matched case returns at once.
 */
#include "CellDescription.h"

#include <cstdio>
#include <stdexcept>

#include "MapByteReader.h"
#include "TileCodes.h"
#include "TileNames.h"

namespace gravlok {
namespace {

const std::string Separator = " \u00b7 ";

std::string TileText(TileIndex tile) {
    // TileNames.at throws std::out_of_range for an index of TileCount or more.
    return "tile " + std::to_string(tile) + ": " + std::string(TileNames.at(tile));
}

}  // namespace

std::string ByteText(std::uint8_t code) {
    char hex[8];
    // Eight chars hold "0x", two digits and the terminator; %02X pads, so 5 gives "0x05".
    std::snprintf(hex, sizeof hex, "0x%02X", code);
    std::string text = hex;
    // Only 0x20 (space) to 0x7E get a quoted character; control bytes and 0x7F do not.
    if (code >= 0x20 && code < 0x7F) {
        text += " '";
        text += static_cast<char>(code);
        text += "'";
    }
    return text;
}

std::string DescribeCell(const MapCells& cells, const MapBytes& bytes, int row, int column) {
    if (!InGrid(row, column)) {
        throw std::out_of_range("row " + std::to_string(row) + ", column " +
                                std::to_string(column) + " is outside the map");
    }
    const std::string place = "row " + std::to_string(row) + ", column " + std::to_string(column);
    const TileIndex shown = cells.At(row, column);
    // Tested before At, so a cell past the file's end takes this text whatever At holds for it.
    if (bytes.EndedAt(row, column)) {
        return place + Separator + "the file ended before this cell: shown as " + TileText(shown);
    }
    const std::optional<std::uint8_t> code = bytes.At(row, column);
    if (!code) {
        return place + Separator + "not read yet" + Separator + TileText(shown);
    }
    // The file's own end mark, which the reader stops at.
    if (*code == MapByteReader::EndOfFile) {
        return place + Separator + ByteText(*code) + ", the end-of-file byte: shown as " +
               TileText(shown);
    }
    if (!IsTileCode(*code)) {
        return place + Separator + ByteText(*code) + " is not a tile code: shown as " +
               TileText(shown);
    }
    return place + Separator + ByteText(*code) + Separator + TileText(shown);
}

}  // namespace gravlok
