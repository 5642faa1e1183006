#include "overlay/reference_colours.h"

namespace {
void keepRowOffKeyColour(uint32_t* __restrict row, int width) {
  // Branch-free, so the compiler can vectorise the scan of a whole frame.
  for (int x = 0; x < width; ++x) {
    const uint32_t p = row[x];
    row[x] = p ^ (uint32_t((p & 0x00FFFFFFu) == 0x00FF00FFu) << 16);  // 0xFF00FF becomes 0xFE00FF
  }
}
}  // namespace

void keepOffKeyColour(Image& image) {
  if (!image.pixels) return;
  const int width = image.width, height = image.height;
  for (int y = 0; y < height; ++y) keepRowOffKeyColour(image.row(y), width);
}
