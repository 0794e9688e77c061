// The 8 x 8 letter shapes of BigText for characters 0-127: our own drawing,
// one byte per pixel row, the most significant bit leftmost.
#pragma once

#include <cstdint>

// Pixel row g (0-7) of character ch; characters above 127 have no shape (0).
uint8_t BigFontRow(uint8_t ch, int g);
