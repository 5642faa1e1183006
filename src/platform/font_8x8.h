#pragma once
#include <cstdint>

// The built-in 8 x 8 font: eight row bytes per printable ASCII character (32 to 126),
// the leftmost pixel in the top bit. Gives nullptr for any other character.
const uint8_t* fontGlyph(unsigned char c);
