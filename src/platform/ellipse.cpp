#include <algorithm>
#include <cmath>

#include "platform/draw.h"
#include "platform/draw_internal.h"

// Pixel rule: with the centre rounded to a pixel and radii rx, ry, pixel offset (dx, dy) belongs
// to the filled ellipse when (dx / (rx + 1/2))^2 + (dy / (ry + 1/2))^2 <= 1. The half pixel makes
// a radius-r disc reach exactly r pixels each way from the centre and rounds off its flat sides;
// a zero radius gives a straight line (an ellipse dragged purely vertically), never a division
// by zero. The outline is the filled set's pixels that have an edge neighbour outside it.

namespace {
constexpr double kRadiusLimit = double(kCoordLimit);

struct EllipseShape {
  int64_t cx = 0, cy = 0;
  double ax = 0, ay = 0;  // rx + 1/2, ry + 1/2
  int64_t rows = 0;       // rows above and below the centre that hold pixels
};

bool inside(const EllipseShape& e, int64_t dx, int64_t dy) {
  const double u = double(dx) / e.ax, v = double(dy) / e.ay;
  return u * u + v * v <= 1.0;
}

// Largest dx with (dx, dy) inside, or -1 when row dy holds none.
int64_t halfWidth(const EllipseShape& e, int64_t dy) {
  if (dy < 0) dy = -dy;
  if (dy > e.rows) return -1;
  const double v = double(dy) / e.ay;
  int64_t k = int64_t(e.ax * std::sqrt(std::max(0.0, 1.0 - v * v)));
  while (k >= 0 && !inside(e, k, dy)) --k;
  while (inside(e, k + 1, dy)) ++k;
  return k;
}

bool ellipseShape(double cx, double cy, double r, double aspect, EllipseShape& e) {
  if (std::isnan(r) || std::isnan(aspect) || !(r > 0) || std::isinf(r)) return false;
  if (!pixelCoord(cx, e.cx) || !pixelCoord(cy, e.cy)) return false;
  if (aspect == 0) aspect = 1;
  double rx = r, ry = r * std::fabs(aspect);
  if (aspect > 1) {
    rx = r / aspect;
    ry = r;
  }
  e.ax = std::min(rx, kRadiusLimit) + 0.5;
  e.ay = std::min(ry, kRadiusLimit) + 0.5;
  e.rows = int64_t(e.ay);
  if (!inside(e, 0, e.rows)) --e.rows;
  return true;
}

// Rows of the ellipse that fall inside the target.
void visibleRows(const Image* target, const EllipseShape& e, int64_t& from, int64_t& to) {
  from = std::max(-e.rows, -e.cy);
  to = std::min(e.rows, int64_t(target->height) - 1 - e.cy);
}
}  // namespace

void fillEllipse(Image* target, double cx, double cy, double r, uint32_t colour, double aspect) {
  if (!drawable(target)) return;
  EllipseShape e;
  if (!ellipseShape(cx, cy, r, aspect, e)) return;
  int64_t from, to;
  visibleRows(target, e, from, to);
  for (int64_t dy = from; dy <= to; ++dy) {
    const int64_t hw = halfWidth(e, dy);
    fillSpan(target, e.cx - hw, e.cx + hw, e.cy + dy, colour);
  }
  markDrawn(target);
}

void drawEllipse(Image* target, double cx, double cy, double r, uint32_t colour, double aspect) {
  if (!drawable(target)) return;
  EllipseShape e;
  if (!ellipseShape(cx, cy, r, aspect, e)) return;
  int64_t from, to;
  visibleRows(target, e, from, to);
  for (int64_t dy = from; dy <= to; ++dy) {
    const int64_t hw = halfWidth(e, dy);
    // The neighbour row further from the centre is the narrower one; what sticks out past it,
    // and the two row ends, are the edge.
    const int64_t outer = halfWidth(e, (dy < 0 ? -dy : dy) + 1);
    const int64_t start = std::min(outer + 1, hw);
    fillSpan(target, e.cx + start, e.cx + hw, e.cy + dy, colour);
    fillSpan(target, e.cx - hw, e.cx - start, e.cy + dy, colour);
  }
  markDrawn(target);
}
