#pragma once
#include <cstdint>

// The picture the video stand-in shows: every pixel tells its own position, and none is
// the key colour (blue stays below 0x80), so a copy that is off by one pixel shows.
inline uint32_t testPatternPixel(int x, int y) {
  const uint32_t r = uint32_t(x * 3) & 0xFF, g = uint32_t(y * 3) & 0xFF, b = 0x40 | (uint32_t(x + y) & 0x3F);
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}
