#pragma once
#include <cstdint>
#include <vector>
#include "platform/image.h"

// The footprint a freehand tool leaves at one pixel: a round or square patch of 1 to 32
// pixels across, as a run of pixels per row.
constexpr int32_t kMinTipSize = 1, kMaxTipSize = 32;

struct Tip {
  int32_t size = 1;
  bool square = false;
  // Row r of the patch covers columns from[r] to to[r] (both included) of the size x size box;
  // the box's pixel (size - 1) / 2, (size - 1) / 2 stands on the pixel stamped.
  std::vector<int32_t> from, to;
};

// A round tip holds the pixels whose centres lie within size / 2 of the patch's centre, so an
// odd size 2r + 1 is the disc of radius r the graphics layer fills; a square tip is the whole box.
// The size is clamped to 1 .. 32.
Tip makeTip(int32_t size, bool square);

// Offset of the box's top-left pixel from the pixel stamped (the same on both axes).
inline int32_t tipOrigin(const Tip& tip) { return -((tip.size - 1) / 2); }

// The tip once at (x, y), clipped to the image.
void stampTip(Image* target, int32_t x, int32_t y, const Tip& tip, uint32_t colour);
// The tip at every pixel of the line from (x1, y1) to (x2, y2), both ends included: the pixels
// of the graphics layer's line, so a size-1 tip draws exactly that line, and a fast stroke
// stays one unbroken band however far apart its events are.
void stampLine(Image* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Tip& tip, uint32_t colour);
// The pixels of that line, in order from (x1, y1).
std::vector<std::pair<int32_t, int32_t>> linePixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
