/*
 * Draws captions from a built-in bitmap font. GlyphOf maps a character to a static pattern of
 * strings, one per row, where '#' is a set pixel and '.' a clear one. DrawPixelText looks up each
 * character in turn and DrawGlyph fills a square of scale pixels for every set pixel. Characters
 * sit GlyphAdvance columns apart, which leaves one blank font column between them.
 */
#include "PixelFont.h"

#include <QPainter>
#include <array>
#include <stdexcept>
#include <string>

namespace gravlok::tilegen {

namespace {

using Glyph = std::array<std::string_view, GlyphHeight>;

// Digits index the table directly and 'a' to 'f' follow at 10 to 15, so 'c' gives entry 12.
// Uppercase letters and every other character get null.
const Glyph* GlyphOf(char character) {
    static const std::array<Glyph, 16> hexDigits = {{
        {"###", "#.#", "#.#", "#.#", "###"},  // 0
        {".#.", "##.", ".#.", ".#.", "###"},  // 1
        {"###", "..#", "###", "#..", "###"},  // 2
        {"###", "..#", ".##", "..#", "###"},  // 3
        {"#.#", "#.#", "###", "..#", "..#"},  // 4
        {"###", "#..", "###", "..#", "###"},  // 5
        {"###", "#..", "###", "#.#", "###"},  // 6
        {"###", "..#", "..#", ".#.", ".#."},  // 7
        {"###", "#.#", "###", "#.#", "###"},  // 8
        {"###", "#.#", "###", "..#", "###"},  // 9
        {"...", ".##", "#.#", "#.#", ".##"},  // a
        {"#..", "##.", "#.#", "#.#", "##."},  // b
        {"...", ".##", "#..", "#..", ".##"},  // c
        {"..#", ".##", "#.#", "#.#", ".##"},  // d
        {"...", ".#.", "#.#", "##.", ".##"},  // e
        {"..#", ".#.", "###", ".#.", ".#."},  // f
    }};
    static const Glyph space = {"...", "...", "...", "...", "..."};
    if (character >= '0' && character <= '9') {
        return &hexDigits[static_cast<std::size_t>(character - '0')];
    }
    if (character >= 'a' && character <= 'f') {
        const int digit = character - 'a' + 10;
        return &hexDigits[static_cast<std::size_t>(digit)];
    }
    // The space glyph is all clear, so it takes up room but draws nothing.
    return character == ' ' ? &space : nullptr;
}

// Fills a square of `scale` pixels for each of the glyph's set pixels, from `topLeft` on.
void DrawGlyph(QPainter& painter, const Glyph& glyph, QPoint topLeft, int scale, QColor colour) {
    for (int row = 0; row < GlyphHeight; ++row) {
        for (int column = 0; column < GlyphWidth; ++column) {
            if (glyph[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#') {
                painter.fillRect(topLeft.x() + column * scale, topLeft.y() + row * scale, scale,
                                 scale, colour);
            }
        }
    }
}

}  // namespace

void DrawPixelText(QImage& image, QPoint topLeft, std::string_view text, int scale, QColor colour) {
    // One painter serves the whole string and ends when the function returns.
    QPainter painter(&image);
    for (std::size_t position = 0; position < text.size(); ++position) {
        const Glyph* glyph = GlyphOf(text[position]);
        // Throwing here leaves the characters before this one already drawn on the image.
        if (glyph == nullptr) {
            throw std::invalid_argument(std::string("no glyph for '") + text[position] + "'");
        }
        // At scale 3, the character at position 2 starts 2 * 4 * 3 = 24 pixels to the right of
        // topLeft.
        const int left = topLeft.x() + static_cast<int>(position) * GlyphAdvance * scale;
        DrawGlyph(painter, *glyph, QPoint(left, topLeft.y()), scale, colour);
    }
}

}  // namespace gravlok::tilegen
