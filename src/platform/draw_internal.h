#pragma once
// Helpers shared by the primitives' sources; not part of the graphics layer's interface.
#include <cmath>
#include <cstdint>

#include "platform/image.h"
#include "platform/screen.h"

// The screen must learn about drawing on its framebuffer so it presents it.
inline void markDrawn(const Image* target) {
  if (target && target == screenImage()) touchScreen();
}

inline bool drawable(const Image* target) {
  return target && target->pixels && target->width > 0 && target->height > 0;
}

// Far beyond any Image side, yet small enough that products of two stay inside int64.
constexpr int64_t kCoordLimit = int64_t(1) << 28;

// Rounds a coordinate to a pixel, halves away from zero. NaN has no pixel; values beyond
// kCoordLimit are pulled in so that clipping arithmetic cannot overflow.
inline bool pixelCoord(double v, int64_t& out) {
  if (std::isnan(v)) return false;
  if (v > double(kCoordLimit)) v = double(kCoordLimit);
  if (v < -double(kCoordLimit)) v = -double(kCoordLimit);
  out = std::llround(v);
  return true;
}

// Fills columns [x1, x2] of row y, clipped; x1 <= x2 expected.
inline void fillSpan(Image* target, int64_t x1, int64_t x2, int64_t y, uint32_t colour) {
  if (y < 0 || y >= target->height) return;
  if (x1 < 0) x1 = 0;
  if (x2 >= target->width) x2 = target->width - 1;
  if (x1 > x2) return;
  uint32_t* p = target->row(int(y)) + x1;
  for (int64_t n = x2 - x1 + 1; n > 0; --n) *p++ = colour;
}
