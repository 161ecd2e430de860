/*
 * Builds a .bmp file byte by byte: the 14-byte file header, then the info header, then the pixel
 * rows. Every field is written little-endian through PutU16 and PutU32, and the sizes come from
 * the layout constants.
 */
#include "TileBitmap.h"

namespace gravlok::tilegen {

namespace {

// Pixels per metre in both directions, 72 dots per inch.
constexpr std::uint32_t Resolution = 2835;

// Low byte first, so PutU32 of 0x00010203 writes 03 02 01 00.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

void PutFileHeader(std::vector<std::uint8_t>& out) {
    out.push_back('B');
    out.push_back('M');
    PutU32(out, TileFileSize);
    // Two reserved fields, both zero.
    PutU16(out, 0);
    PutU16(out, 0);
    PutU32(out, TilePixelOffset);
}

void PutInfoHeader(std::vector<std::uint8_t>& out) {
    PutU32(out, DibInfoHeaderSize);
    PutU32(out, TileSide);  // width
    PutU32(out, TileSide);  // height; positive, so the rows are stored bottom-up
    PutU16(out, 1);         // planes
    PutU16(out, TileBitCount);
    PutU32(out, 0);  // no compression
    PutU32(out, TileImageSize);
    PutU32(out, Resolution);
    PutU32(out, Resolution);
    PutU32(out, 0);  // colours used: no colour table
    PutU32(out, 0);  // important colours
}

void PutRows(std::vector<std::uint8_t>& out, const TileImage& image) {
    // Writes the last image row first, which the positive height in the info header requires.
    for (int row = TileSide - 1; row >= 0; --row) {
        for (int column = 0; column < TileSide; ++column) {
            const Rgb& pixel = image.At(row, column);
            out.push_back(pixel.Blue);
            out.push_back(pixel.Green);
            out.push_back(pixel.Red);
        }
        // Zero bytes pad the row out to TileRowBytes. BMP rows are a multiple of four bytes long,
        // so a 30-byte row would gain 2.
        constexpr int padding = TileRowBytes - 3 * TileSide;
        out.resize(out.size() + static_cast<std::size_t>(padding), 0);
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeTileBitmap(const TileImage& image) {
    std::vector<std::uint8_t> out;
    // Reserved once at the final size, so the pushes that follow never reallocate.
    out.reserve(TileFileSize);
    PutFileHeader(out);
    PutInfoHeader(out);
    PutRows(out, image);
    return out;
}

}  // namespace gravlok::tilegen
