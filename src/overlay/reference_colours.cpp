#include "overlay/reference_colours.h"

void keepOffKeyColour(Image& image) {
  if (!image.pixels) return;
  for (int y = 0; y < image.height; ++y) {
    uint32_t* row = image.row(y);
    // Branch-free, so the compiler can vectorise the scan of a whole frame.
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = row[x];
      const uint32_t keyMask = 0u - uint32_t((p & 0x00FFFFFFu) == 0x00FF00FFu);
      row[x] = (p & ~keyMask) | (((p & 0xFF000000u) | kKeyColourStandIn) & keyMask);
    }
  }
}
