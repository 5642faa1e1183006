#include <utility>

#include "platform/draw.h"
#include "platform/draw_internal.h"

namespace {
int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}
}  // namespace

// One pixel per step along the longer axis; the other coordinate is the exact line's value
// rounded half up. The pixel set depends only on the two ends, not on their order, so a line
// drawn back over itself covers the same pixels. Only steps inside the target are visited,
// so far-away ends cost nothing.
void drawLine(Image* target, double x1, double y1, double x2, double y2, uint32_t colour) {
  if (!drawable(target)) return;
  int64_t ax, ay, bx, by;
  if (!pixelCoord(x1, ax) || !pixelCoord(y1, ay) || !pixelCoord(x2, bx) || !pixelCoord(y2, by)) return;
  int64_t dx = bx - ax, dy = by - ay;
  const bool steep = (dy < 0 ? -dy : dy) > (dx < 0 ? -dx : dx);
  // Work in (major, minor) with the major axis ascending.
  int64_t m1 = steep ? ay : ax, n1 = steep ? ax : ay;
  int64_t m2 = steep ? by : bx, n2 = steep ? bx : by;
  if (m1 > m2) {
    std::swap(m1, m2);
    std::swap(n1, n2);
  }
  const int64_t dm = m2 - m1, dn = n2 - n1;
  const int64_t majorSize = steep ? target->height : target->width;
  const int64_t minorSize = steep ? target->width : target->height;
  int64_t from = m1 < 0 ? 0 : m1;
  int64_t to = m2 >= majorSize ? majorSize - 1 : m2;
  for (int64_t m = from; m <= to; ++m) {
    int64_t n = n1;
    if (dm != 0) n = floorDiv(2 * (n1 * dm + (m - m1) * dn) + dm, 2 * dm);
    if (n < 0 || n >= minorSize) continue;
    if (steep) target->row(int(m))[n] = colour;
    else target->row(int(n))[m] = colour;
  }
  markDrawn(target);
}
