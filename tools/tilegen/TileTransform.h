#pragma once

#include "TileImage.h"

namespace gravlok::tilegen {

// The image turned clockwise by quarterTurns * 90 degrees (any integer; taken modulo 4).
TileImage RotatedClockwise(const TileImage& image, int quarterTurns);

// The image mirrored across its top-left to bottom-right diagonal: rows become columns.
TileImage Transposed(const TileImage& image);

}  // namespace gravlok::tilegen
