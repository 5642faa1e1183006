#include "platform/pixel_scale.h"

#include <algorithm>

void scaleRowsUp(const Image& source, Image& target, int scale, int top, int bottom) {
  if (scale < 1 || !source.pixels || !target.pixels) return;
  const int width = std::min(source.width, target.width / scale);
  top = std::max(top, 0);
  bottom = std::min({bottom, source.height, target.height / scale});
  for (int y = top; y < bottom; ++y) {
    const uint32_t* from = source.row(y);
    uint32_t* first = target.row(y * scale);
    for (int x = 0; x < width; ++x) std::fill_n(first + x * scale, scale, from[x]);
    // The other rows of the block are copies of the first.
    for (int k = 1; k < scale; ++k) std::copy_n(first, width * scale, target.row(y * scale + k));
  }
}
