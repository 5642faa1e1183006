/*
 * Blends a frame's layers into one image, and enlarges images by repeating pixels. Layers are laid
 * from the last index down to 0, so layer 0 ends on top; each pixel has its layer's opacity
 * applied before it is blended over the result so far. Both public functions return a new image
 * for the caller to destroy, or null on failure.
 */
#include "cli/flatten_frame.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t over(uint32_t top, uint32_t under) {
  const uint32_t ta = top >> 24;
  if (ta == 255) return top;
  if (ta == 0) return under;
  const uint32_t ua = under >> 24;
  if (ua == 0) return top;
  // Straight alpha: out_a = ta + ua (1 - ta); out_c = (tc ta + uc ua (1 - ta)) / out_a, in units of 255.
  const uint32_t weightUnder = ua * (255 - ta);  // 0 ... 255 * 255
  // Above zero, as clear pixels returned early. Top alpha 128 over opaque gives 32640 + 32385 =
  // 65025, so alpha 255; channels 200 over 100 give 150.
  const uint32_t outA255 = ta * 255 + weightUnder;
  uint32_t out = ((outA255 + 127) / 255) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t tc = (top >> shift) & 0xFF, uc = (under >> shift) & 0xFF;
    const uint32_t c = (tc * ta * 255 + uc * weightUnder + outA255 / 2) / outA255;
    out |= c << shift;
  }
  return out;
}

// The pixel with its alpha scaled by opacity / 255 (rounded).
uint32_t withOpacity(uint32_t pixel, uint32_t opacity) {
  const uint32_t a = ((pixel >> 24) * opacity + 127) / 255;
  return (a << 24) | (pixel & 0x00FFFFFFu);
}

}  // namespace

Image* flattenFrame(const std::vector<Image*>& layers, const std::vector<int32_t>& opacities, int width,
                    int height) {
  // Layer 0 overrides the size passed in; cells of another size are skipped below.
  if (!layers.empty() && layers[0]) {
    width = layers[0]->width;
    height = layers[0]->height;
  }
  if (width <= 0 || height <= 0) return nullptr;
  Image* out = createImage(width, height, kBlankPixel);
  if (!out) return nullptr;
  for (int l = static_cast<int>(layers.size()) - 1; l >= 0; --l) {
    const Image* cell = layers[size_t(l)];
    if (!cell || cell->width != width || cell->height != height) continue;
    // A layer without an opacity entry counts as fully opaque.
    const uint32_t opacity = size_t(l) < opacities.size() ? uint32_t(std::clamp(opacities[size_t(l)], 0, 255)) : 255;
    if (opacity == 0) continue;
    for (int y = 0; y < height; ++y) {
      const uint32_t* src = cell->row(y);
      uint32_t* dst = out->row(y);
      if (opacity == 255) {
        for (int x = 0; x < width; ++x) dst[x] = over(src[x], dst[x]);
      } else {
        for (int x = 0; x < width; ++x) dst[x] = over(withOpacity(src[x], opacity), dst[x]);
      }
    }
  }
  return out;
}

Image* scaleImage(const Image* image, int factor) {
  if (!image || factor < 1) return nullptr;
  // Multiplied in 64 bits so that the size check sees the true product.
  const int64_t width = int64_t(image->width) * factor, height = int64_t(image->height) * factor;
  if (!imageSizeAcceptable(width, height)) return nullptr;
  Image* out = createImage(static_cast<int>(width), static_cast<int>(height), 0);
  if (!out) return nullptr;
  for (int y = 0; y < image->height; ++y) {
    const uint32_t* src = image->row(y);
    uint32_t* first = out->row(y * factor);
    for (int x = 0; x < image->width; ++x)
      for (int i = 0; i < factor; ++i) first[x * factor + i] = src[x];
    // The other rows of the block are copies of the first.
    for (int i = 1; i < factor; ++i) std::memcpy(out->row(y * factor + i), first, size_t(width) * 4);
  }
  return out;
}
