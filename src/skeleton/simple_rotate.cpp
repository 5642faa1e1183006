/*
 * Draws a turned and scaled picture by walking the target's pixels and looking up the source pixel
 * for each. Working backwards this way leaves no holes when the picture is enlarged or turned.
 */
#include "skeleton/simple_rotate.h"

#include <algorithm>
#include <cmath>

namespace {
bool skipped(uint32_t c) { return c == 0x00000000u || c == 0xFFFF00FFu || c == 0x00FFFFFFu; }
}  // namespace

void simpleRotate(Image* target, const Image* source, float angle, int x, int y, float scale) {
  // Written as a negated comparison so that a NaN scale is refused along with zero and negative
  // ones.
  if (!target || !source || !(scale > 0) || !std::isfinite(angle)) return;
  const int w = source->width, h = source->height;
  const int cx = w / 2, cy = h / 2;
  const double s = scale;
  // Half the diagonal of a square on the longer side, which is enough room for the picture at any
  // angle.
  const double radius = std::max(w, h) * s * 1.4142135623730951 / 2;
  const double c = std::cos(static_cast<double>(angle)), n = std::sin(static_cast<double>(angle));
  // The sweep covers the turned picture; rows and columns off the target are left out early.
  const long top = std::max<long>(std::lround(std::nearbyint(cy - radius)), -static_cast<long>(y));
  const long bottom = std::min<long>(std::lround(std::nearbyint(cy + radius)), static_cast<long>(target->height) - 1 - y);
  const long left = std::max<long>(std::lround(std::nearbyint(cx - radius)), -static_cast<long>(x));
  const long right = std::min<long>(std::lround(std::nearbyint(cx + radius)), static_cast<long>(target->width) - 1 - x);
  for (long dy = top; dy <= bottom; ++dy) {
    uint32_t* row = target->row(static_cast<int>(y + dy));
    for (long dx = left; dx <= right; ++dx) {
      const double rx = static_cast<double>(dx - cx), ry = static_cast<double>(dy - cy);
      // This is the inverse turn. At a quarter turn and scale 1, the target pixel just right of
      // the centre reads the source pixel just below it.
      const double u = std::nearbyint((rx * c - ry * n) / s + cx);
      const double v = std::nearbyint((rx * n + ry * c) / s + cy);
      // Compared while still floating point, so only coordinates inside the source are converted
      // to indices.
      if (u < 0 || v < 0 || u >= w || v >= h) continue;
      const uint32_t pixel = source->row(static_cast<int>(v))[static_cast<int>(u)];
      if (!skipped(pixel)) row[x + dx] = pixel;
    }
  }
}
