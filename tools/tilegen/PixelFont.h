#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <string_view>

namespace gravlok::tilegen {

// A 3 x 5 pixel font of the characters tile captions use: digits, 'a' to 'f' and the space.
// Drawn pixel by pixel so the contact sheet comes out the same on every machine, whatever
// fonts it has.
inline constexpr int GlyphWidth = 3;
inline constexpr int GlyphHeight = 5;
inline constexpr int GlyphAdvance = GlyphWidth + 1;

// Draws text with its top-left corner at topLeft, each font pixel a scale x scale square.
// Throws std::invalid_argument for a character the font does not have.
void DrawPixelText(QImage& image, QPoint topLeft, std::string_view text, int scale, QColor colour);

}  // namespace gravlok::tilegen
