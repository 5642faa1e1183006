#include "overlay/picture_orientation.h"

#include <algorithm>
#include <cstdlib>

namespace {
// A factor as -1, 0 or 1, or 2 for one that is none of these.
int unit(int32_t fixed) {
  const int32_t one = 1 << 16, near = one / 8;
  if (std::abs(fixed) < near) return 0;
  if (std::abs(fixed - one) < near) return 1;
  if (std::abs(fixed + one) < near) return -1;
  return 2;
}
}  // namespace

PictureOrientation orientationFromDisplayMatrix(const int32_t matrix[9]) {
  const int a = unit(matrix[0]), b = unit(matrix[1]), c = unit(matrix[3]), d = unit(matrix[4]);
  const bool valid = a != 2 && b != 2 && c != 2 && d != 2 && std::abs(a * d - b * c) == 1 &&
                     ((a == 0) == (d == 0)) && ((b == 0) == (c == 0)) && ((a == 0) != (b == 0));
  if (!valid) return {};
  return PictureOrientation{int8_t(a), int8_t(b), int8_t(c), int8_t(d)};
}

PictureOrientation orientationTurnedClockwise(int degrees) {
  switch (((degrees % 360) + 360) % 360) {
    case 90: return {0, 1, -1, 0};
    case 180: return {-1, 0, 0, -1};
    case 270: return {0, -1, 1, 0};
    default: return {};
  }
}

void orientPicture(const Picture& from, PictureOrientation o, Picture& into) {
  const int32_t w = from.width, h = from.height;
  into.width = o.turnsSideways() ? h : w;
  into.height = o.turnsSideways() ? w : h;
  into.pixels.resize(size_t(w) * size_t(h));
  if (w <= 0 || h <= 0) return;
  // Where stored pixel (0, 0) lands, and how far one step along a stored row or column moves
  // in the display picture.
  const int32_t originX = std::max(0, -o.a) * (w - 1) + std::max(0, -o.c) * (h - 1);
  const int32_t originY = std::max(0, -o.b) * (w - 1) + std::max(0, -o.d) * (h - 1);
  const ptrdiff_t stepX = ptrdiff_t(o.a) + ptrdiff_t(o.b) * into.width;  // one stored column on
  const ptrdiff_t stepY = ptrdiff_t(o.c) + ptrdiff_t(o.d) * into.width;  // one stored row down
  uint32_t* out = into.pixels.data() + originX + ptrdiff_t(originY) * into.width;
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* row = from.pixels.data() + size_t(y) * size_t(w);
    uint32_t* at = out + ptrdiff_t(y) * stepY;
    for (int32_t x = 0; x < w; ++x, at += stepX) *at = row[x];
  }
}
