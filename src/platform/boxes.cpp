/*
 * Draws filled and outlined boxes between two opposite corners, given in any order. Both functions
 * round and sort the corners first, and count the last row and column as part of the box.
 */
#include <utility>

#include "platform/draw.h"
#include "platform/draw_internal.h"

namespace {
// Rounds both corners and orders them; false when a coordinate is NaN.
bool boxCorners(double x1, double y1, double x2, double y2, int64_t& left, int64_t& top, int64_t& right,
                int64_t& bottom) {
  if (!pixelCoord(x1, left) || !pixelCoord(y1, top) || !pixelCoord(x2, right) || !pixelCoord(y2, bottom))
    return false;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return true;
}
}  // namespace

void fillBox(Image* target, double x1, double y1, double x2, double y2, uint32_t colour) {
  if (!drawable(target)) return;
  int64_t left, top, right, bottom;
  if (!boxCorners(x1, y1, x2, y2, left, top, right, bottom)) return;
  // Clamping first bounds the loop by the image height: rows -5 to 1000 on a target 100 high visit
  // only 0 to 99.
  if (top < 0) top = 0;
  if (bottom >= target->height) bottom = target->height - 1;
  for (int64_t y = top; y <= bottom; ++y) fillSpan(target, left, right, y, colour);
  markDrawn(target);
}

void drawBox(Image* target, double x1, double y1, double x2, double y2, uint32_t colour) {
  if (!drawable(target)) return;
  int64_t left, top, right, bottom;
  if (!boxCorners(x1, y1, x2, y2, left, top, right, bottom)) return;
  fillSpan(target, left, right, top, colour);
  fillSpan(target, left, right, bottom, colour);
  // Top and bottom edges are done: a box from row 2 to 5 leaves rows 3 and 4, one under three rows
  // high none.
  const int64_t from = top + 1 < 0 ? 0 : top + 1;
  const int64_t to = bottom - 1 >= target->height ? target->height - 1 : bottom - 1;
  for (int64_t y = from; y <= to; ++y) {
    uint32_t* row = target->row(int(y));
    if (left >= 0 && left < target->width) row[left] = colour;
    if (right >= 0 && right < target->width) row[right] = colour;
  }
  markDrawn(target);
}
