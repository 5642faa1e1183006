#include "raster/selection_outline.h"

#include <algorithm>

namespace {

// One outline row. up and down are the mask's neighbour rows, or nullptr at the mask's
// edge; width is the mask's row length, count the columns written (the outline may be narrower).
void outlineRow(const uint32_t* m, const uint32_t* up, const uint32_t* down, int width, int count, uint32_t* out,
                uint32_t tint) {
  auto at = [&](int x) {
    if (m[x] != kUnselected) return tint;
    const bool border = (x > 0 && m[x - 1] == kSelected) || (x + 1 < width && m[x + 1] == kSelected) ||
                        (up && up[x] == kSelected) || (down && down[x] == kSelected);
    return border ? kSelectionBorder : 0u;
  };
  if (count <= 2 || !up || !down) {
    for (int x = 0; x < count; ++x) out[x] = at(x);
    return;
  }
  out[0] = at(0);
  // Interior columns: every neighbour exists, so the test needs no bounds and the compiler
  // can keep it branch-free.
  const int last = count - 1;
  for (int x = 1; x < last; ++x) {
    const bool border = (m[x - 1] == kSelected) | (m[x + 1] == kSelected) | (up[x] == kSelected) |
                        (down[x] == kSelected);
    const uint32_t unselected = border ? kSelectionBorder : 0u;
    out[x] = m[x] == kUnselected ? unselected : tint;
  }
  out[last] = at(last);
}

}  // namespace

void updateSelectionOutline(const Image* mask, Image* outline, bool tinted) {
  if (!mask || !outline || !mask->pixels || !outline->pixels) return;
  const uint32_t tint = tinted ? kSelectionTint : 0u;
  const int count = std::min(mask->width, outline->width);
  const int rows = std::min(mask->height, outline->height);
  for (int y = 0; y < rows; ++y) {
    const uint32_t* up = y > 0 ? mask->row(y - 1) : nullptr;
    const uint32_t* down = y + 1 < mask->height ? mask->row(y + 1) : nullptr;
    outlineRow(mask->row(y), up, down, mask->width, count, outline->row(y), tint);
  }
}
