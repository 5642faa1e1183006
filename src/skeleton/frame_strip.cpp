#include "skeleton/frame_strip.h"

#include "platform/draw.h"
#include "skeleton/editor_widgets.h"

namespace {
constexpr int kCellWidth = 20;
constexpr int kStripEnd = 640;

int64_t cellX(const SkeletonModule& m, int frame) { return (int64_t(frame) - m.timelineScroll) * kCellWidth; }
}  // namespace

void scrollFrameStrip(SkeletonModule& m) {
  const int64_t x = cellX(m, m.currentFrame);
  if (x + 19 > kStripEnd || x < 0) m.timelineScroll = m.currentFrame;
}

void drawFrameStrip(SkeletonModule& m) {
  Panel& panel = *m.timelinePanel;
  Image* strip = panel.image;
  const MouseState& mouse = panel.input;
  for (int i = 0; i <= m.lastFrame; ++i) {
    const int64_t x64 = cellX(m, i);
    if (x64 + 19 >= kStripEnd) break;
    if (x64 + 19 < 0) continue;  // scrolled off to the left: neither seen nor clickable
    const int x = static_cast<int>(x64);
    if (mouse.leftPressed && mouse.x > x && mouse.x < x + 20 && mouse.y > 10 && mouse.y < 30) {
      m.currentFrame = i;
      syncWidgets(m);
    }
    if (!strip) continue;
    const Bone* bone = currentBone(m);
    const bool angleKeyed = bone && bone->angleKeyed[i];
    const bool offsetKeyed = bone && bone->offsetKeyed[i];
    const bool lengthKeyed = bone && bone->lengthKeyed[i];
    fillBox(strip, x, 10, x + 19, 20, angleKeyed ? 0xFF960000 : 0xFFFAFAFA);
    fillBox(strip, x, 20, x + 19, 25, offsetKeyed ? 0xFF009600 : 0xFFFAFAFA);
    fillBox(strip, x, 25, x + 19, 30, lengthKeyed ? 0xFF000096 : 0xFFFAFAFA);
    drawBox(strip, x, 10, x + 19, 30, 0xFF969696);
    if (i == m.currentFrame) {
      drawBox(strip, x, 10, x + 19, 30, 0xFF000000);
      drawBox(strip, x + 1, 11, x + 18, 29, 0xFF000000);
    }
    drawText(strip, x + 2, 12, std::to_string(i), 0xFF000000);
  }
}
