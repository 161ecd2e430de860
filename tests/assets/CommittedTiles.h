#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SourceTile.h"

// The tile files as committed in the source tree, found by their file names.

namespace gravlok::test {

// The committed bitmap of tile `index`: its path, and its bytes (empty if it cannot be read).
std::string CommittedBitmapPath(int index);
std::vector<std::uint8_t> ReadCommittedBitmap(int index);

std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// The tiles as the committed artwork source defines them.
std::vector<tilegen::SourceTile> CommittedSource();

}  // namespace gravlok::test
