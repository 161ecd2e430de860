/*
 * Describes test maps as lists of code-byte lines. It can generate patterned maps, serialise them
 * as CR LF files and compute what a grid holds after two loads.
 */
#include "FixtureMap.h"

#include <fstream>
#include <stdexcept>

#include "TileCodes.h"

namespace gravlok::e2e {

void FixtureMap::WriteTo(const std::string& path) const {
    const std::string bytes = FileBytes();
    // Binary mode keeps the CR LF bytes unchanged, and trunc drops any longer old content.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream's fail state sticks, so a failed open or write also shows up here.
    if (!file.flush()) {
        throw std::runtime_error("cannot write the map " + path);
    }
}

FixtureMap FixtureMap::Patterned(int seed, int lineCount, int lineLength) {
    FixtureMap map;
    for (int row = 0; row < lineCount; ++row) {
        std::string line;
        for (int column = 0; column < lineLength; ++column) {
            const int index =
                (row * 7 + column * 3 + (row / 3) * (column / 5) + seed * 17) % TileCount;
            line.push_back(static_cast<char>(TileCodes[static_cast<std::size_t>(index)]));
        }
        map.lines.push_back(line);
    }
    return map;
}

std::string FixtureMap::FileBytes() const {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line + "\r\n";
    }
    return bytes;
}

FixtureMap FixtureMap::OverlaidBy(const FixtureMap& other) const {
    FixtureMap mixed = *this;
    // Both bounds clip: rows or columns of the other map beyond this one are dropped, and this
    // map's cells beyond the other's are kept.
    for (std::size_t row = 0; row < other.lines.size() && row < mixed.lines.size(); ++row) {
        std::string& line = mixed.lines[row];
        const std::string& top = other.lines[row];
        for (std::size_t column = 0; column < top.size() && column < line.size(); ++column) {
            line[column] = top[column];
        }
    }
    return mixed;
}

}  // namespace gravlok::e2e
