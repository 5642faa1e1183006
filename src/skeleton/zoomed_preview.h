#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "platform/damage.h"
#include "platform/image.h"

// The pixel preview as the view shows it, enlarged: an image of the view's size holding the
// preview's enlargement where its texels land and the key colour everywhere else. A new
// reference picture under the preview then costs one keyed copy instead of another
// enlargement.
//
// The enlargement skips key-coloured texels and texels of alpha 0 and copies opaque ones, so
// a keyed copy of the kept image gives the same pixels; texels of any other alpha blend with
// what is under them, so a preview holding one is enlarged onto the view every time.
struct ZoomedPreview {
  std::shared_ptr<Image> from;  // held, so that a later preview cannot reuse its address
  DamageRect texels;            // the box of the preview's pixels that are not the key colour
  bool copyIsExact = false;     // every such pixel has alpha 0 or 255

  // The placement the kept image was, or is about to be, made for.
  uint32_t zoomBits = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool shownOnce = false;  // drawn straight onto the view once with this preview and placement
  bool made = false;       // `image` holds the enlargement for them

  std::shared_ptr<Image> image;
  DamageRect reach;  // the only part of `image` that is not the key colour
  // The pixels of `image` that are not the key colour, row by row as runs: all that a keyed
  // copy of it puts on the view, copied without looking at the key colour again.
  struct Run {
    int32_t x0, x1;
  };
  std::vector<Run> runs;
  std::vector<uint32_t> rowRuns;  // where each row of `reach` begins in `runs`, and where the last ends
};

// Draws `preview` centred on (x, y) of `view`, enlarged by `zoom`, keyed, inside `clip`:
// the pixels of rotateScaleBlitClipped with those arguments and full opacity. The first
// drawing with a preview and placement goes straight onto the view (a whole redraw pays for
// no extra image); the kept image is made once they show again. Gives the part of the view it
// may have drawn on.
DamageRect drawZoomedPreview(ZoomedPreview& kept, Image* view, const DamageRect& clip,
                       const std::shared_ptr<Image>& preview, int32_t x, int32_t y, float zoom);
