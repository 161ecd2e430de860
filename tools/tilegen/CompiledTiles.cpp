#include "CompiledTiles.h"

#include <cstdio>

#include "TileBitmap.h"

namespace gravlok::tilegen {
namespace {

constexpr int BytesPerLine = 16;

std::string ByteArray(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::string text = "constexpr std::uint8_t " + name + "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02x,", bytes[i]);
        text += i % BytesPerLine == 0 ? "\n    " : " ";
        text += hex;
    }
    return text + "\n};\n";
}

}  // namespace

std::string CompiledTilesSource(const std::vector<SourceTile>& tiles) {
    std::string text =
        "// The tile bitmaps, made by tilegen from the tile artwork source. Do not edit.\n\n"
        "#include \"TileBitmaps.h\"\n\n"
        "namespace gravlok {\nnamespace {\n\n";
    std::string list;
    for (const SourceTile& tile : tiles) {
        const std::string name = "Tile" + std::to_string(tile.Index);
        text += ByteArray(name, EncodeTileBitmap(tile.Image)) + "\n";
        list += "    " + name + ",\n";
    }
    text += "}  // namespace\n\n";
    text +=
        "const std::array<std::span<const std::uint8_t>, TileBitmapCount> CompiledTileBitmaps = "
        "{\n" +
        list + "};\n\n}  // namespace gravlok\n";
    return text;
}

}  // namespace gravlok::tilegen
