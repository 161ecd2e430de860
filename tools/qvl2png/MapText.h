#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "MapBytes.h"
#include "MapCheck.h"

namespace gravlok {

// How wide a cell's token is; tokens are right-aligned, so no line ends in spaces.
inline constexpr std::size_t CellTokenWidth = 4;

// A cell as a designer reads it in a diff: the byte as its character where it is printable ASCII
// other than the space and the backslash ("   B"), any other byte as "\xHH" ("\xB4", "\x20",
// "\x5C"), " end" at the cell where the file ended, and "none" where the file does not reach.
// Four characters, so that the columns of a map's rows line up.
std::string CellToken(const MapBytes& bytes, int row, int column);

// The map as text a diff can read, from what one load into a fresh grid read and what the check
// found: 45 lines "row NN: " with the row's 64 tokens one space apart, then for each of the first
// `listed` findings a line "finding: row R, column C: MESSAGE", and a line saying so when there
// were more. Each line ends in LF. Fails on nothing.
std::string MapText(const MapBytes& bytes, std::span<const MapFinding> findings,
                    std::size_t listed);

}  // namespace gravlok
