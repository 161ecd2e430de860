#include "TileTransform.h"

namespace gravlok::tilegen {

namespace {

// One clockwise quarter turn: the left column, read bottom to top, becomes the top row.
TileImage TurnedOnce(const TileImage& image) {
    TileImage turned;
    for (int row = 0; row < TileSide; ++row) {
        for (int column = 0; column < TileSide; ++column) {
            turned.At(row, column) = image.At(TileSide - 1 - column, row);
        }
    }
    return turned;
}

}  // namespace

TileImage RotatedClockwise(const TileImage& image, int quarterTurns) {
    TileImage result = image;
    for (int turn = 0; turn < ((quarterTurns % 4) + 4) % 4; ++turn) {
        result = TurnedOnce(result);
    }
    return result;
}

TileImage Transposed(const TileImage& image) {
    TileImage result;
    for (int row = 0; row < TileSide; ++row) {
        for (int column = 0; column < TileSide; ++column) {
            result.At(row, column) = image.At(column, row);
        }
    }
    return result;
}

}  // namespace gravlok::tilegen
