// The 8x8 bitmap font of the PC character set (code page 437). Texts are bytes
// of that character set; codes without a glyph draw nothing.
#pragma once

#include <cstdint>

// Eight rows, top first; bit 7 of a row is its leftmost pixel.
const uint8_t *FontGlyph(unsigned char code);

constexpr int kFontWidth = 8;
constexpr int kFontHeight = 8;
