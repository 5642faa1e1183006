#pragma once
#include <gtest/gtest.h>

#include "platform/image.h"
#include "platform/picture_pixels.h"

// The shown picture, read as the canvas reads it (through the picture mapping), against the
// picture expected there; the first few pixels that differ are reported.
inline void expectShownAs(const Image& shown, const Image& expected, int width, int height) {
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (settledPixel(shown.row(y)[x]) != expected.row(y)[x] && wrong++ < 3)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << shown.row(y)[x] << " not "
                      << expected.row(y)[x];
}
