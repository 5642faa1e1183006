#pragma once
#include <string>
#include <vector>

#include "document/animation_records.h"
#include "platform/image.h"

// An animation in the Aseprite file layout (.aseprite, .ase; the layout is publicly
// documented): 32-bit RGBA, normal layers with their names, visibility and opacity, frames
// with their durations, tags, and each cel's opaque box stored zlib-compressed.
struct AsepriteAnimation {
  int width = 0, height = 0;
  // cells[frame][layer], layer 0 the top one as in rotopix (the file lists layers bottom first).
  std::vector<std::vector<Image*>> cells;
  std::vector<int> durationsMs;  // one a frame
  AnimationRecords records;      // layers (name, visible, opacity) and tags; frame durations too
  bool ownsCells = true;         // false when the cells are lent (an export's project)
  AsepriteAnimation() = default;
  AsepriteAnimation(const AsepriteAnimation&) = delete;
  AsepriteAnimation& operator=(const AsepriteAnimation&) = delete;
  ~AsepriteAnimation();
};

// The file's bytes; false when memory is short.
bool encodeAseprite(const AsepriteAnimation& animation, std::vector<unsigned char>& out);

// Reads a file of that layout (any colour depth is refused but 32-bit RGBA; group layers, tile
// maps and linked cels of other layers are refused too); false with `why` naming what it met.
// Sizes and counts are checked against the project limits before anything is decoded.
bool decodeAseprite(const std::vector<unsigned char>& bytes, AsepriteAnimation& animation, std::string& why);
