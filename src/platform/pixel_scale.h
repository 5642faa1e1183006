#pragma once
#include <cstdint>
#include "platform/image.h"
#include "platform/key_mask.h"

// A screen drawn at a whole-number scale: everything is drawn pixel-exact at 1x into the
// framebuffer, which is shown enlarged, and the pointer is mapped back by dividing.

// Writes the source's pixels of the rectangle [x0, x1) x [y0, y1) as scale x scale blocks
// into the target (scale times the source's size; what falls outside either is left out).
void scaleRectUp(const Image& source, Image& target, int scale, int x0, int y0, int x1, int y1);
// The same, keeping the target's see-through mask (of the target's size) for the blocks it
// writes from the source pixels' key colour, so that the enlarged pixels are not read again.
// Only for scales that divide 64 (a block never straddles two mask words); false otherwise
// or when the mask is of another size, with nothing done. `maskChanged` is set when a bit
// changed.
bool scaleRectUpKeyed(const Image& source, Image& target, int scale, int x0, int y0, int x1, int y1, KeyMask& mask,
                      bool& maskChanged);
// A window coordinate as a framebuffer coordinate: the block it lies in, also left of 0.
inline int32_t toFramebuffer(int32_t windowCoordinate, int scale) {
  if (scale <= 1) return windowCoordinate;
  return windowCoordinate >= 0 ? windowCoordinate / scale : -((-windowCoordinate + scale - 1) / scale);
}
