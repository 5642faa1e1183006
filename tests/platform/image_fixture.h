/*
 * Gives the image tests an owning pointer and ways to compare pictures as text or pixel by pixel.
 * An ImagePtr hands its Image to destroyImage when it goes out of scope.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/draw.h"
#include "platform/image.h"

struct ImageDeleter {
  void operator()(Image* image) const { destroyImage(image); }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

// The result is empty when createImage refuses the size; inkMap and sameImage do not check for
// that.
inline ImagePtr makeImage(int width, int height, uint32_t fill = kKeyColour) {
  return ImagePtr(createImage(width, height, fill));
}

// The Image as rows of '#' (pixels of colour ink) and '.' (anything else), one line per row.
inline std::string inkMap(const Image* image, uint32_t ink) {
  std::string out;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) out += getPixel(image, x, y) == ink ? '#' : '.';
    out += '\n';
  }
  return out;
}

inline bool sameImage(const Image* a, const Image* b) {
  if (a->width != b->width || a->height != b->height) return false;
  for (int y = 0; y < a->height; ++y)
    for (int x = 0; x < a->width; ++x)
      if (getPixel(a, x, y) != getPixel(b, x, y)) return false;
  return true;
}
