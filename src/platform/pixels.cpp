/*
 * Reads and writes single pixels and horizontal spans, checking the image before each access and
 * marking it as drawn after each write.
 */
#include <utility>

#include "platform/draw.h"
#include "platform/draw_internal.h"

void setPixel(Image* target, int x, int y, uint32_t colour) {
  if (!drawable(target) || x < 0 || y < 0 || x >= target->width || y >= target->height) return;
  target->row(y)[x] = colour;
  markDrawn(target);
}

uint32_t getPixel(const Image* target, int x, int y) {
  // Outside the image the result is 0xFFFFFFFF, the same value a stored 0xFFFFFFFF pixel gives.
  if (!drawable(target) || x < 0 || y < 0 || x >= target->width || y >= target->height) return 0xFFFFFFFF;
  return target->row(y)[x];
}

void drawHLine(Image* target, int x1, int x2, int y, uint32_t colour) {
  if (!drawable(target)) return;
  if (x1 > x2) std::swap(x1, x2);
  fillSpan(target, x1, x2, y, colour);
  markDrawn(target);
}
