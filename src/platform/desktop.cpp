/*
 * Copies a window into a picture through captureWindow alone, for a back-end that brings no faster
 * way. Both overloads cut the size down to the buffers, read the window into a second buffer and
 * touch the shown picture only once that read succeeded, so a failed capture leaves it as it was.
 */
#include "platform/desktop.h"

#include <algorithm>

#include "platform/picture_pixels.h"
#include "platform/shared_picture.h"

PictureCopy Desktop::capturePicture(WindowId window, int sourceX, int sourceY, int width, int height, Image& into,
                                    Image& scratch) {
  // Keeps the capture inside the smaller buffer: asked for 800 with `into` 640 and `scratch` 700
  // wide, it copies 640.
  width = std::min({width, into.width, scratch.width});
  height = std::min({height, into.height, scratch.height});
  PictureCopy result;
  // Both flags are still false here.
  if (width <= 0 || height <= 0 || !into.pixels || !scratch.pixels) return result;
  result.copied = captureWindow(window, sourceX, sourceY, width, height, scratch);
  if (!result.copied) return result;
  for (int y = 0; y < height; ++y) {
    // Once a row differed the rest need not be compared.
    if (result.changed) copyPictureRow(into.row(y), scratch.row(y), width);
    else result.changed = takePictureRow(into.row(y), scratch.row(y), width);
  }
  return result;
}

PictureCopy Desktop::capturePicture(WindowId window, int sourceX, int sourceY, int width, int height,
                                    SharedPicture& into) {
  width = std::min(width, into.shown().width);
  height = std::min(height, into.shown().height);
  PictureCopy result;
  if (width <= 0 || height <= 0 || !into.shown().pixels || !into.spare().pixels) return result;
  result.copied = captureWindow(window, sourceX, sourceY, width, height, into.spare());
  if (result.copied) result.changed = showChangedCopy(into, width, height);
  return result;
}

std::unique_ptr<SharedPicture> Desktop::makeSharedPicture(int, int, uint32_t) { return nullptr; }
