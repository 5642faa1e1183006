#include "platform/shared_picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>


std::unique_ptr<HeapSharedPicture> HeapSharedPicture::make(int width, int height, uint32_t fill) {
  if (!imageSizeAcceptable(width, height)) return nullptr;
  std::unique_ptr<HeapSharedPicture> picture(new HeapSharedPicture);
  const size_t bytes = size_t(width) * size_t(height) * 4;
  for (Image* image : {&picture->shown_, &picture->spare_}) {
    image->width = width;
    image->height = height;
    image->pitch = width * 4;
    image->pixels = static_cast<uint32_t*>(std::malloc(bytes));
    if (!image->pixels) return nullptr;
  }
  fillImage(&picture->shown_, fill);
  return picture;
}

HeapSharedPicture::~HeapSharedPicture() {
  std::free(shown_.pixels);
  std::free(spare_.pixels);
}

bool showChangedCopy(SharedPicture& picture, int width, int height) {
  Image& shown = picture.shown();
  Image& spare = picture.spare();
  width = std::clamp(width, 0, shown.width);
  height = std::clamp(height, 0, shown.height);
  // The same picture again costs reads only, and the spare is simply left for the next copy.
  // Both hold what the server copied, so equal bytes are the same picture; bytes that differ
  // yet show alike (alpha, the key colour against its stand-in) only cost a redraw.
  const size_t covered = size_t(width) * 4;
  int y = 0;
  while (y < height && std::memcmp(spare.row(y), shown.row(y), covered) == 0) ++y;
  if (y == height) return false;
  // What the copy did not cover stays as shown.
  const size_t rest = size_t(shown.width - width) * 4;
  if (rest > 0)
    for (int row = 0; row < height; ++row) std::memcpy(spare.row(row) + width, shown.row(row) + width, rest);
  for (int row = height; row < shown.height; ++row) std::memcpy(spare.row(row), shown.row(row), size_t(shown.width) * 4);
  picture.swapBuffers();
  return true;
}
