/*
 * Creates, copies, fills and frees pixel pictures. New ones, copies included, come from one
 * routine that checks the size and packs the rows without gaps. Pixels can also lie on lent screen
 * memory, so other code steps by pitch, and a lease ends before freeing.
 */
#include "platform/image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/draw_internal.h"
#include "platform/screen.h"

bool imageSizeAcceptable(int64_t width, int64_t height) {
  // Both limits matter: 32768 x 32768 passes the side test, but its 2^30 pixels exceed the 2^28
  // allowed.
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

Image* createImage(int width, int height, uint32_t fill) {
  if (!imageSizeAcceptable(width, height)) return nullptr;
  Image* image = new (std::nothrow) Image;
  if (!image) return nullptr;
  const size_t bytes = size_t(width) * size_t(height) * 4;
  image->pixels = static_cast<uint32_t*>(std::malloc(bytes));
  if (!image->pixels) {
    delete image;
    return nullptr;
  }
  image->width = width;
  image->height = height;
  image->pitch = width * 4;
  fillImage(image, fill);
  return image;
}

void destroyImage(Image* image) {
  if (!image) return;
  // Pixels lent their place on the screen point into it, which is not theirs to free: they
  // go back to the Image's own memory first.
  for (ScreenLease* lease : screen().leases)
    if (lease->image == image) {
      giveBack(*lease);
      break;
    }
  std::free(image->pixels);
  delete image;
}

Image* copyImage(const Image* image) {
  if (!image || !image->pixels) return nullptr;
  Image* copy = createImage(image->width, image->height, 0);
  if (!copy) return nullptr;
  const size_t rowBytes = size_t(image->width) * 4;
  // Row by row, because the source's pitch may differ from width * 4 while the copy's rows are
  // packed.
  for (int y = 0; y < image->height; ++y) std::memcpy(copy->row(y), image->row(y), rowBytes);
  return copy;
}

void fillImage(Image* image, uint32_t colour) {
  if (!image || !image->pixels) return;
  if (image->pitch == image->width * 4) {
    std::fill_n(image->pixels, size_t(image->width) * size_t(image->height), colour);
  } else {
    // Bytes between the rows stay untouched.
    for (int y = 0; y < image->height; ++y) std::fill_n(image->row(y), image->width, colour);
  }
  markDrawn(image);
}
