#pragma once

#include <string>
#include <vector>

namespace gravlok::e2e {

// A map as the code bytes of its lines, as a map file holds them.
struct FixtureMap {
    std::vector<std::string> lines;

    // A map of the given size whose cells run through the tile codes in a pattern of its own
    // for every seed, so two maps of different seeds differ in nearly every cell.
    static FixtureMap Patterned(int seed, int lineCount, int lineLength);
    // The map file: every line ended by CR LF.
    std::string FileBytes() const;
    // Writes the map file there; throws std::runtime_error when it cannot.
    void WriteTo(const std::string& path) const;
    // What the grid holds after this map and then the other were loaded: the other's cells
    // wherever it reaches, this map's everywhere else.
    FixtureMap OverlaidBy(const FixtureMap& other) const;
};

}  // namespace gravlok::e2e
