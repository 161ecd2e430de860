#include "AppIcon.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace gravlok::tilegen {

namespace {

// The icon's tiles, by index: a brick wall over the miner between a boulder and gold, over sand,
// a crown and a diamond.
constexpr int BlockSide = 3;
constexpr std::array<std::array<int, BlockSide>, BlockSide> IconTiles{{
    {31, 31, 31},
    {24, 12, 53},
    {16, 60, 61},
}};

// The parts of those tiles an icon may show, from the smallest: the miner alone; the wall over
// the miner and the gold; all of them.
struct Block {
    int side = 0;
    int firstRow = 0;
    int firstColumn = 0;
};
constexpr std::array Blocks{Block{1, 1, 1}, Block{2, 0, 1}, Block{BlockSide, 0, 0}};

struct Placement {
    Block block;
    int scale = 0;

    int Pixels() const { return block.side * TileSide * scale; }
};

Placement PlacementOf(const Block& block, int size) {
    return {block, size / (block.side * TileSide)};
}

// The most tiles that still cover more than three quarters of what the best block covers, so
// that a large icon shows the whole scene rather than the miner alone, a little larger.
Placement BestPlacement(int size) {
    int bestPixels = 0;
    for (const Block& block : Blocks) {
        bestPixels = std::max(bestPixels, PlacementOf(block, size).Pixels());
    }
    for (auto block = Blocks.rbegin(); block != Blocks.rend(); ++block) {
        const Placement candidate = PlacementOf(*block, size);
        if (candidate.Pixels() * 4 > bestPixels * 3) {
            return candidate;
        }
    }
    return PlacementOf(Blocks.front(), size);
}

const TileImage& TileAt(const std::vector<SourceTile>& tiles, int index) {
    for (const SourceTile& tile : tiles) {
        if (tile.Index == index) {
            return tile.Image;
        }
    }
    throw std::invalid_argument("the icon needs tile " + std::to_string(index));
}

}  // namespace

QString AppIconPath(int size) {
    return QStringLiteral("%1x%1/apps/gravlok-viewer.png").arg(size);
}

QImage RenderAppIcon(const std::vector<SourceTile>& tiles, int size) {
    if (size < TileSide) {
        throw std::invalid_argument("an icon of " + std::to_string(size) + " pixels is too small");
    }
    const Placement placement = BestPlacement(size);
    const Block& block = placement.block;
    const int margin = (size - placement.Pixels()) / 2;
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 0; y < placement.Pixels(); ++y) {
        const int tileY = y / placement.scale;
        for (int x = 0; x < placement.Pixels(); ++x) {
            const int tileX = x / placement.scale;
            const int tileRow = block.firstRow + tileY / TileSide;
            const int tileColumn = block.firstColumn + tileX / TileSide;
            const int index =
                IconTiles[static_cast<std::size_t>(tileRow)][static_cast<std::size_t>(tileColumn)];
            const Rgb& pixel = TileAt(tiles, index).At(tileY % TileSide, tileX % TileSide);
            icon.setPixel(margin + x, margin + y, qRgb(pixel.Red, pixel.Green, pixel.Blue));
        }
    }
    return icon;
}

}  // namespace gravlok::tilegen
