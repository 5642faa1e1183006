#include "raster/tip.h"

#include <algorithm>
#include <utility>

namespace {
int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}
}  // namespace

Tip makeTip(int32_t size, bool square) {
  Tip tip;
  tip.size = std::clamp(size, kMinTipSize, kMaxTipSize);
  tip.square = square;
  const int64_t s = tip.size;
  for (int64_t row = 0; row < s; ++row) {
    int32_t from = int32_t(s), to = -1;
    for (int64_t col = 0; col < s; ++col) {
      // In half pixels from the centre, so that even sizes (centre between pixels) stay exact.
      const int64_t dx = 2 * col - (s - 1), dy = 2 * row - (s - 1);
      if (square || dx * dx + dy * dy <= s * s) {
        from = std::min(from, int32_t(col));
        to = int32_t(col);
      }
    }
    tip.from.push_back(from);
    tip.to.push_back(to);
  }
  return tip;
}

void stampTip(Image* target, int32_t x, int32_t y, const Tip& tip, uint32_t colour) {
  if (!target || !target->pixels) return;
  const int32_t origin = tipOrigin(tip);
  for (int32_t row = 0; row < tip.size; ++row) {
    const int64_t ty = int64_t(y) + origin + row;
    if (ty < 0 || ty >= target->height || tip.to[size_t(row)] < 0) continue;
    const int64_t x0 = std::max<int64_t>(0, int64_t(x) + origin + tip.from[size_t(row)]);
    const int64_t x1 = std::min<int64_t>(target->width - 1, int64_t(x) + origin + tip.to[size_t(row)]);
    if (x0 > x1) continue;
    std::fill(target->row(int(ty)) + x0, target->row(int(ty)) + x1 + 1, colour);
  }
}

namespace {
// The graphics layer's line rule: one pixel per step along the longer axis, the other
// coordinate the exact line's value rounded half up, the same pixels whichever end is first.
template <typename Visit>
void walkLine(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t lo, int64_t hi, Visit visit) {
  const int64_t dx = bx - ax, dy = by - ay;
  const bool steep = (dy < 0 ? -dy : dy) > (dx < 0 ? -dx : dx);
  int64_t m1 = steep ? ay : ax, n1 = steep ? ax : ay;
  int64_t m2 = steep ? by : bx, n2 = steep ? bx : by;
  const bool reversed = m1 > m2;
  if (reversed) {
    std::swap(m1, m2);
    std::swap(n1, n2);
  }
  const int64_t dm = m2 - m1, dn = n2 - n1;
  auto at = [&](int64_t m) {
    const int64_t n = dm != 0 ? floorDiv(2 * (n1 * dm + (m - m1) * dn) + dm, 2 * dm) : n1;
    if (steep) visit(n, m);
    else visit(m, n);
  };
  // Only steps whose stamp can reach the target along the major axis are visited.
  const int64_t from = std::max(m1, lo), to = std::min(m2, hi);
  if (!reversed) {
    for (int64_t m = from; m <= to; ++m) at(m);
  } else {
    for (int64_t m = to; m >= from; --m) at(m);
  }
}
}  // namespace

void stampLine(Image* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Tip& tip, uint32_t colour) {
  if (!target || !target->pixels) return;
  const bool steep = std::abs(int64_t(y2) - y1) > std::abs(int64_t(x2) - x1);
  const int64_t major = steep ? target->height : target->width;
  walkLine(x1, y1, x2, y2, -int64_t(tip.size), major + tip.size, [&](int64_t x, int64_t y) {
    stampTip(target, int32_t(x), int32_t(y), tip, colour);
  });
}

std::vector<std::pair<int32_t, int32_t>> linePixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  std::vector<std::pair<int32_t, int32_t>> pixels;
  walkLine(x1, y1, x2, y2, INT32_MIN, INT32_MAX,
           [&](int64_t x, int64_t y) { pixels.push_back({int32_t(x), int32_t(y)}); });
  return pixels;
}
