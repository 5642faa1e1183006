/*
 * Lays the timeline out as a row of frame cells, finds the cell a click hits and paints each
 * cell's keys. All three jobs walk the same forShownCells, so what is drawn, what is clickable and
 * what enters the panel's key stay in step. The caller scrolls first, then judges the click, then
 * passes that FrameStripClick on to both the key and the drawing.
 */
#include "skeleton/frame_strip.h"

#include "platform/draw.h"
#include "skeleton/editor_widgets.h"

namespace {
constexpr int kCellWidth = 20;
constexpr int kStripEnd = 640;

// Scrolled to frame 5, frame 7 starts at (7 - 5) * 20 = 40. The 64-bit product keeps a far-off
// frame from overflowing.
int64_t cellX(const SkeletonModule& m, int frame) { return (int64_t(frame) - m.timelineScroll) * kCellWidth; }

// Calls shown(frame, x) for every cell on show, left to right.
template <typename Shown>
void forShownCells(const SkeletonModule& m, Shown shown) {
  for (int i = 0; i <= m.lastFrame; ++i) {
    const int64_t x64 = cellX(m, i);
    // The last cell that fits starts at x = 620, since 620 + 19 is below 640; that makes at most
    // 32 cells.
    if (x64 + 19 >= kStripEnd) break;
    if (x64 + 19 < 0) continue;  // scrolled off to the left: neither seen nor clickable
      shown(i, static_cast<int>(x64));
  }
}

// The frame that was current while cell i was judged: a click makes its cell's frame current.
int currentAt(const FrameStripClick& click, int i) {
  // With frame 3 current and a click on cell 7, cells 0 to 6 answer 3 and cells from 7 on answer
  // 7.
  return click.clicked >= 0 && i >= click.clicked ? click.clicked : click.frameBefore;
}

// The bone being edited as currentBone saw it with that frame current.
const Bone* boneAt(const SkeletonModule& m, int frame) {
  const int c = m.currentBone;
  if (c < 0 || c >= static_cast<int>(m.bones.size())) return nullptr;
  const Bone& bone = m.bones[size_t(c)];
  if (frame < 0 || frame >= frameListSize(bone)) return nullptr;
  return &bone;
}
}  // namespace

void scrollFrameStrip(SkeletonModule& m) {
  const int64_t x = cellX(m, m.currentFrame);
  // A current frame off either end becomes the leftmost cell; otherwise the scroll stays.
  if (x + 19 > kStripEnd || x < 0) m.timelineScroll = m.currentFrame;
}

FrameStripClick clickFrameStrip(SkeletonModule& m) {
  FrameStripClick click{m.currentFrame, -1};
  const MouseState& mouse = m.timelinePanel->mouse;
  if (!mouse.leftPressed) return click;
  forShownCells(m, [&](int i, int x) {
    // The strict bounds leave the line between two cells to neither, so one press picks at most
    // one frame.
    if (mouse.x > x && mouse.x < x + 20 && mouse.y > 10 && mouse.y < 30) {
      m.currentFrame = i;
      click.clicked = i;
      syncWidgets(m);
    }
  });
  return click;
}

void addFrameStripState(PanelInputKey& key, const SkeletonModule& m, const FrameStripClick& click) {
  key.add(m.lastFrame).add(m.timelineScroll).add(click.frameBefore).add(click.clicked);
  forShownCells(m, [&](int i, int) {
    const Bone* bone = boneAt(m, currentAt(click, i));
    key.add(bone != nullptr);
    // Indexed by the cell's frame, so the bone's lists must reach lastFrame.
    if (bone) key.add(bone->angleKeyed[i]).add(bone->offsetKeyed[i]).add(bone->lengthKeyed[i]);
  });
}

void drawFrameStrip(const SkeletonModule& m, const FrameStripClick& click) {
  Image* strip = m.timelinePanel->image;
  if (!strip) return;
  forShownCells(m, [&](int i, int x) {
    const Bone* bone = boneAt(m, currentAt(click, i));
    const bool angleKeyed = bone && bone->angleKeyed[i];
    const bool offsetKeyed = bone && bone->offsetKeyed[i];
    const bool lengthKeyed = bone && bone->lengthKeyed[i];
    fillBox(strip, x, 10, x + 19, 20, angleKeyed ? 0xFF960000 : 0xFFFAFAFA);
    fillBox(strip, x, 20, x + 19, 25, offsetKeyed ? 0xFF009600 : 0xFFFAFAFA);
    fillBox(strip, x, 25, x + 19, 30, lengthKeyed ? 0xFF000096 : 0xFFFAFAFA);
    drawBox(strip, x, 10, x + 19, 30, 0xFF969696);
    if (i == currentAt(click, i)) {
      drawBox(strip, x, 10, x + 19, 30, 0xFF000000);
      // The inset box makes the current cell's outline two pixels thick.
      drawBox(strip, x + 1, 11, x + 18, 29, 0xFF000000);
    }
    drawText(strip, x + 2, 12, std::to_string(i), 0xFF000000);
  });
}
