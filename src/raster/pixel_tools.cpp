/*
 * Recolours or selects matching pixels across the whole image, connected or not, by comparing full
 * 32-bit values row by row.
 */
#include "raster/pixel_tools.h"

#include <algorithm>

void selectByColor(const Image* image, int32_t x, int32_t y, Image* mask) {
  if (!image || !mask || !image->pixels || !mask->pixels || image->width <= 0 || image->height <= 0) return;
  if (mask->width != image->width || mask->height != image->height) return;
  x = std::clamp(x, 0, image->width - 1);
  y = std::clamp(y, 0, image->height - 1);
  // Read only after clamping, which keeps the index inside the row.
  const uint32_t c = image->row(y)[x];
  if (mask->row(y)[x] == kSelected) return;
  for (int j = 0; j < image->height; ++j) {
    const uint32_t* in = image->row(j);
    uint32_t* m = mask->row(j);
    for (int i = 0; i < image->width; ++i) {
      // Pixels that don't match keep their mask value, so earlier selections survive.
      if (in[i] == c) m[i] = kSelected;
    }
  }
}

void replaceColor(Image* image, uint32_t from, uint32_t to) {
  // Equal colours would rewrite pixels with the same value.
  if (!image || !image->pixels || from == to) return;
  for (int j = 0; j < image->height; ++j) {
    uint32_t* r = image->row(j);
    std::replace(r, r + image->width, from, to);
  }
}
