/*
 * Enlarges a rectangle of an image, after clipping it to both images, by filling the top row of
 * each line of blocks and copying that row downwards.
 */
#include "platform/pixel_scale.h"

#include <algorithm>

void scaleRectUp(const Image& source, Image& target, int scale, int x0, int y0, int x1, int y1) {
  if (scale < 1 || !source.pixels || !target.pixels) return;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  // The division rounds down, so a target 7 wide at scale 2 takes 3 columns and no block is cut.
  x1 = std::min({x1, source.width, target.width / scale});
  y1 = std::min({y1, source.height, target.height / scale});
  if (x0 >= x1) return;
  const int blockWidth = (x1 - x0) * scale;
  for (int y = y0; y < y1; ++y) {
    const uint32_t* from = source.row(y);
    uint32_t* first = target.row(y * scale) + x0 * scale;
    for (int x = x0; x < x1; ++x) std::fill_n(first + (x - x0) * scale, scale, from[x]);
    // The other rows of the blocks are copies of the first.
    for (int k = 1; k < scale; ++k) std::copy_n(first, blockWidth, target.row(y * scale + k) + x0 * scale);
  }
}
