#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

// Below this alpha a pixel is the GIF's one transparent colour; from it up, opaque.
constexpr uint32_t kGifOpaqueFrom = 128;

// The one colour table of an animated GIF and every frame's pixels as indices into it.
struct GifPalette {
  std::vector<uint32_t> colours;  // 0x00RRGGBB, one per index before `transparent`
  int transparent = -1;           // the index of the transparent colour, or -1 when there is none
  bool exact = true;              // every pixel keeps its colour (at most 256 in all)
  std::vector<std::vector<uint8_t>> frames;  // one index per pixel, row by row, at the frames' own size
};

// The exact colours when they fit in 256 entries (with one kept for transparency whenever
// there is room: the encoder also uses it for pixels a frame leaves as they were), otherwise
// 255 colours chosen with libimagequant over all frames together, each pixel taking the
// nearest (or, with dither, Floyd-Steinberg error diffusion). Frames are indexed on every core.
bool buildGifPalette(const std::vector<Image*>& frames, bool dither, GifPalette& palette, std::string& why);
