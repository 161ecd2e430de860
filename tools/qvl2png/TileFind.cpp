/*
 * ChooseTile turns a command-line argument into a tile index by trying, in order, a decimal index,
 * a "0x" code, a single code byte and then a case-insensitive name. Each helper returns a
 * TileChoice whose Why holds the message when nothing matches. FindTile then scans a map's bytes
 * row by row, then column by column, for the chosen tile's code byte.
 */
#include "TileFind.h"

#include <QRegularExpression>
#include <QString>
#include <cstdint>

#include "CellDescription.h"
#include "EscapedName.h"
#include "TileCodes.h"
#include "TileNames.h"

namespace gravlok {

namespace {

std::string Quoted(const std::string& argument) {
    std::string quoted(1, '"');
    quoted.append(EscapedName(argument)).push_back('"');
    return quoted;
}

TileChoice ByIndex(const QString& text) {
    bool valid = false;
    const int index = text.toInt(&valid);
    // The pattern admits digits only, so no index is negative. A number too large for int fails
    // toInt and gets the same message as one past the last tile.
    if (!valid || index >= TileCount) {
        return {0, "There is no tile " + text.toStdString() + ": the tiles are 0 to " +
                       std::to_string(TileCount - 1) + "."};
    }
    return {static_cast<TileIndex>(index), {}};
}

TileChoice ByCode(std::uint8_t code) {
    if (!IsTileCode(code)) {
        return {0, ByteText(code) + " is no tile code."};
    }
    return {TileIndexOf(code), {}};
}

TileChoice ByName(const std::string& argument) {
    const QString name = QString::fromStdString(argument);
    std::vector<int> named;
    for (int tile = 0; tile < TileCount; ++tile) {
        const std::string_view tileName = TileNames[static_cast<std::size_t>(tile)];
        const QString candidate =
            QString::fromUtf8(tileName.data(), static_cast<qsizetype>(tileName.size()));
        // Every tile is compared, not just the first match, so a name shared by several tiles can
        // be reported.
        if (candidate.compare(name, Qt::CaseInsensitive) == 0) {
            named.push_back(tile);
        }
    }
    if (named.empty()) {
        return {0, "No tile is called " + Quoted(argument) +
                       "; give its index, its code or its name as --legend writes it."};
    }
    // Joins the matching indices with commas and puts "and" before the last: tiles 3, 7 and 9 give
    // "3, 7 and 9".
    if (named.size() > 1) {
        std::string tiles = std::to_string(named.front());
        for (std::size_t at = 1; at < named.size(); ++at) {
            tiles.append(at + 1 == named.size() ? " and " : ", ");
            tiles.append(std::to_string(named[at]));
        }
        std::string why = Quoted(argument);
        why.append(" is the name of tiles ").append(tiles);
        why.append("; give the index or the code of the one you mean.");
        return {0, why};
    }
    return {static_cast<TileIndex>(named.front()), {}};
}

}  // namespace

TileChoice ChooseTile(const std::string& argument) {
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression code(QStringLiteral("^0[xX]([0-9a-fA-F]{1,2})$"));
    // Latin-1 keeps one character per byte, so the patterns test the argument's raw bytes.
    const QString text =
        QString::fromLatin1(argument.data(), static_cast<qsizetype>(argument.size()));
    if (number.match(text).hasMatch()) {
        return ByIndex(text);
    }
    if (const QRegularExpressionMatch match = code.match(text); match.hasMatch()) {
        return ByCode(static_cast<std::uint8_t>(match.captured(1).toUInt(nullptr, 16)));
    }
    // A lone digit was already taken as an index, so "5" is tile 5. Any other single byte, such as
    // "#", is read as a code.
    if (argument.size() == 1) {
        return ByCode(static_cast<std::uint8_t>(argument.front()));
    }
    return ByName(argument);
}

std::vector<CellPlace> FindTile(const MapBytes& bytes, TileIndex tile) {
    // The tile indexes TileCodes unchecked, so it must be below TileCount. The raw byte is
    // compared, not the tile that byte is shown as.
    const std::uint8_t wanted = TileCodes[static_cast<std::size_t>(tile)];
    std::vector<CellPlace> places;
    for (int row = 0; row < MapHeight; ++row) {
        for (int column = 0; column < MapWidth; ++column) {
            if (bytes.At(row, column) == wanted) {
                places.push_back({row, column});
            }
        }
    }
    return places;
}

}  // namespace gravlok
