#pragma once
#include <cstdint>

#include "overlay/frame_cache.h"

// How a clip's stored picture is turned for display (a phone held upright stores its
// picture sideways): display x = a * x + c * y and display y = b * x + d * y, each factor
// -1, 0 or 1, moved so that the picture starts at 0, 0. Covers the four quarter turns and
// their mirror images.
struct PictureOrientation {
  int8_t a = 1, b = 0, c = 0, d = 1;
  bool upright() const { return a == 1 && b == 0 && c == 0 && d == 1; }
  // Whether the display picture's sides are the stored picture's sides swapped.
  bool turnsSideways() const { return a == 0; }
};

// From a display matrix as clip files store it (3 x 3, 16.16 fixed point for the first two
// columns, row-vector convention). A matrix that is no quarter turn or mirror image (a
// slanted or scaled one) is taken as upright.
PictureOrientation orientationFromDisplayMatrix(const int32_t matrix[9]);
// The turn a number of degrees clockwise gives (90, 180, 270; others upright).
PictureOrientation orientationTurnedClockwise(int degrees);
// `from` turned into `into` (whose size becomes the display size).
void orientPicture(const Picture& from, PictureOrientation orientation, Picture& into);
