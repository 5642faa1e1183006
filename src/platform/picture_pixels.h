#pragma once
#include <cstdint>

// Pixels copied from another program's picture, as the program shows them: opaque, and
// never the key colour, which would punch a see-through hole that clicks fall through.
// This mapping is the one definition of how a copied pixel shows. It is idempotent, so a
// picture whose source settled it already reads the same through it again.

// What a copied pixel of the key colour becomes: one step darker in red, so it shows as itself.
constexpr uint32_t kKeyColourStandIn = 0x00FE00FF;

// How one copied pixel shows: alpha 255, and 0xFF00FF becomes 0xFE00FF. Branch-free, so the
// rows below vectorise.
constexpr uint32_t settledPixel(uint32_t p) {
  p |= 0xFF000000u;
  return p ^ (uint32_t(p == 0xFFFF00FFu) << 16);
}

// Writes `count` pixels of `from` into `to` with alpha 255 and the key colour replaced by the
// stand-in, in one pass; true when any pixel of `to` changed. The two rows must not overlap.
bool takePictureRow(uint32_t* to, const uint32_t* from, int count);
// The same without the comparison, for when the picture is already known to have changed.
void copyPictureRow(uint32_t* to, const uint32_t* from, int count);

// The pixels of takePictureRow made where they lie: `count` pixels of `row` in place.
void settlePictureRow(uint32_t* row, int count);

// Fills `count` pixels of `to` with `colour` (not the key colour); true when any changed.
bool fillPictureRow(uint32_t* to, uint32_t colour, int count);
