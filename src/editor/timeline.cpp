// The timeline strip: every cell as a thumbnail, scrolled to follow the current frame.
#include "editor/timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/draw.h"
#include "raster/rotate_scale_blit.h"

namespace {
constexpr uint32_t kCurrentFrame = 0xFF8C8C8C;
constexpr uint32_t kCurrentCell = 0xFFDF4A16;
constexpr uint32_t kInk = 0xFF000000;
constexpr uint32_t kPastReference = 0xFFFF0000;
constexpr float kThumbnailScale = 0.2f;

// Nearest integer, halves to even (the default rounding mode).
int64_t roundHalfEven(double value) { return static_cast<int64_t>(std::nearbyint(value)); }
}  // namespace

void drawTimeline(Document& document, Panel& timeline, int32_t ownReference) {
  clearPanelImage(timeline);
  Image* target = timeline.image;
  if (!target) return;
  const int lastFrame = lastFrameIndex(document);
  const int lastLayer = lastLayerIndex(document);
  const int64_t cw = roundHalfEven(document.width / 4.0);
  const int64_t ch = roundHalfEven(document.height / 4.0);
  for (int i = 0; i <= lastFrame; ++i) {
    // The frame before the current one is the leftmost column.
    const int64_t x = cw * i - cw * (int64_t(document.currentFrame) - 1);
    // Columns wholly outside the panel would be clipped away entirely (the frame
    // number can be wider than a tiny cell, hence the margin).
    if (x + std::max<int64_t>(cw, 64) < 0 || x > target->width) continue;
    for (int j = 0; j <= lastLayer; ++j) {
      const int64_t y = ch * j + 10;
      if (y > target->height) break;
      const bool currentColumn = i == document.currentFrame;
      if (currentColumn) fillBox(target, double(x), double(y), double(x + cw), double(y + ch), kCurrentFrame);
      if (currentColumn && j == document.currentLayer)
        fillBox(target, double(x), double(y), double(x + cw), double(y + ch), kCurrentCell);
      const Image* cell = size_t(j) < document.cells[size_t(i)].size() ? document.cells[size_t(i)][size_t(j)] : nullptr;
      rotateScaleBlit(target, int32_t(roundHalfEven(double(x) + double(cw) / 2)),
                      int32_t(roundHalfEven(double(y) + double(ch) / 2)), cell, kThumbnailScale, kThumbnailScale, 0.0f,
                      false, false, false, 255);
      drawText(target, double(x), double(y), std::to_string(i), i >= ownReference ? kPastReference : kInk);
      drawBox(target, double(x), double(y), double(x + cw), double(y + ch), kInk);
    }
  }
}
