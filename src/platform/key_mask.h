#pragma once
#include <cstdint>
#include <vector>
#include "platform/damage.h"
#include "platform/image.h"

// The see-through area of a frame, one bit per pixel (1: key colour), 64 pixels a word.
// Bits past the right edge are 0.
struct KeyMask {
  int width = 0, height = 0, wordsPerRow = 0;
  std::vector<uint64_t> bits;
};

// One opaque rectangle of the window's shape.
struct ShapeRect {
  int x, y, width, height;
};

// Copies the frame's rows to `target` (rows `targetPitch` bytes apart, at least as large
// as the frame) and refreshes the mask from the same reads, so watching the see-through
// area costs almost nothing on top of the copy. True when the mask changed.
bool copyFrameUpdatingMask(const Image& frame, void* target, int targetPitch, KeyMask& mask);
// The same without the copy. True when the mask changed.
bool updateKeyMask(const Image& frame, KeyMask& mask);

// The same for the damaged rectangles only: the rest of the target and of the mask keep
// what they had (a mask of another size is first made from the whole frame).
bool copyRectsUpdatingMask(const Image& frame, const Damage& damage, void* target, int targetPitch, KeyMask& mask);
bool updateKeyMaskInRects(const Image& frame, const Damage& damage, KeyMask& mask);

// A keyed copy of `count` pixels over `under` (key-coloured pixels of `in` give `under`) into
// pixels x.. of the frame's row y at `out`, setting the mask bits there from the pixels it
// writes, as updateKeyMaskInRects would from the result. The mask must be the frame's size
// already. True when a bit changed.
bool keyedCopyUpdatingMask(const uint32_t* in, uint32_t* out, int count, uint32_t under, KeyMask& mask, int x, int y);

// Marks every pixel of r (clipped to the mask) as not see-through, for pixels known to hold
// no key colour. True when a bit changed.
bool clearKeyMaskIn(KeyMask& mask, const DamageRect& r);

// The opaque pixels as rectangles: runs of each row, neighbouring rows with the same runs
// merged into one band; sorted by y, then x, as a YX-banded shape needs.
std::vector<ShapeRect> shapeRectangles(const KeyMask& mask);
