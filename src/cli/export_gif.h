#pragma once
#include <string>
#include <vector>

#include "cli/export_job.h"
#include "cli/gif_palette.h"

// The chosen frames as a looping animated GIF at --scale and --fps.
bool exportGif(ExportJob& job, std::string& why);

// How one frame goes into the GIF: the part of it that is written and what happens to that
// part before the next frame. Worked out on the frames' indices at their own size.
struct GifFramePlan {
  int x = 0, y = 0, width = 0, height = 0;
  bool clearAfter = false;  // restore the part to transparent after it is shown (the next frame has holes in it)
  bool keepUnchanged = false;  // pixels equal to the previous frame may be written transparent
};
std::vector<GifFramePlan> planGifFrames(const GifPalette& palette, int width, int height);
// The index a viewer shows at (x, y) just before frame `frame` is drawn (the transparent index
// where nothing is shown).
uint8_t gifPixelBefore(const GifPalette& palette, const std::vector<GifFramePlan>& plans, size_t frame, int x, int y,
                       int width);

// The GIF's bytes; false with `why` when giflib fails.
bool encodeGif(const GifPalette& palette, const std::vector<GifFramePlan>& plans, int width, int height, int scale,
               const std::vector<int>& delays, std::vector<unsigned char>& out, std::string& why);
