// Tips of the freehand tools: their footprints, and strokes stamped along a segment.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/draw.h"
#include "raster/flood_fill.h"
#include "raster/tip.h"

namespace {
using Pixels = std::set<std::pair<int, int>>;
constexpr uint32_t kInk = 0xFF000000;

template <typename Draw>
Pixels drawnOn(int w, int h, Draw draw) {
  Image* image = createImage(w, h, kBlankPixel);
  draw(image);
  Pixels out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (getPixel(image, x, y) != kBlankPixel) out.insert({x, y});
  destroyImage(image);
  return out;
}

// An odd round tip is the graphics layer's disc of radius (size - 1) / 2: size 11 is the
// brush and eraser disc of radius 5, pixel for pixel.
TEST(Tip, OddRoundTipsAreTheLayersDiscs) {
  for (int size = 1; size <= kMaxTipSize; size += 2) {
    SCOPED_TRACE(size);
    const Tip tip = makeTip(size, false);
    const Pixels stamped = drawnOn(80, 80, [&](Image* i) { stampTip(i, 40, 40, tip, kInk); });
    const Pixels disc = drawnOn(80, 80, [&](Image* i) {
      if (size == 1) setPixel(i, 40, 40, kInk);
      else fillEllipse(i, 40, 40, (size - 1) / 2.0, kInk);
    });
    EXPECT_EQ(stamped, disc);
  }
}

struct FootprintCase {
  int size;
  bool square;
  int count;             // pixels in the footprint
  int left, top, right;  // its box relative to the stamped pixel (the bottom is top + size - 1)
};

TEST(Tip, FootprintsOfEvenSquareAndClampedSizes) {
  const FootprintCase cases[] = {
      {2, false, 4, 0, 0, 1},      {4, false, 12, -1, -1, 2},   {1, true, 1, 0, 0, 0},
      {5, true, 25, -2, -2, 2},    {32, true, 1024, -15, -15, 16}, {40, true, 1024, -15, -15, 16},
      {0, false, 1, 0, 0, 0},      {-3, true, 1, 0, 0, 0},
  };
  for (const FootprintCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << (c.square ? " square" : " round"));
    const Pixels p = drawnOn(80, 80, [&](Image* i) { stampTip(i, 40, 40, makeTip(c.size, c.square), kInk); });
    EXPECT_EQ(int(p.size()), c.count);
    int minX = 99, minY = 99, maxX = -99;
    for (auto [x, y] : p) minX = std::min(minX, x - 40), minY = std::min(minY, y - 40), maxX = std::max(maxX, x - 40);
    EXPECT_EQ(minX, c.left);
    EXPECT_EQ(minY, c.top);
    EXPECT_EQ(maxX, c.right);
  }
}

// A 1-pixel tip along a segment is the graphics layer's line, whatever its slope and direction.
TEST(Tip, SizeOneAlongASegmentIsTheLine) {
  const int segments[][4] = {{3, 4, 40, 9}, {40, 9, 3, 4}, {5, 50, 9, 2}, {20, 20, 20, 20}, {-10, 5, 70, 30}};
  const Tip tip = makeTip(1, false);
  for (const auto& s : segments) {
    SCOPED_TRACE(testing::Message() << s[0] << "," << s[1] << " to " << s[2] << "," << s[3]);
    EXPECT_EQ(drawnOn(64, 64, [&](Image* i) { stampLine(i, s[0], s[1], s[2], s[3], tip, kInk); }),
              drawnOn(64, 64, [&](Image* i) { drawLine(i, s[0], s[1], s[2], s[3], kInk); }));
  }
}

// However far apart the two ends, the stroke is one 4-connected band that holds both stamps.
TEST(Tip, ALongStrokeIsOneBand) {
  for (int size : {2, 7, 32}) {
    for (bool square : {false, true}) {
      SCOPED_TRACE(testing::Message() << size << (square ? " square" : " round"));
      Image* image = createImage(200, 160, kBlankPixel);
      stampLine(image, 20, 150, 180, 10, makeTip(size, square), kInk);
      const Pixels painted = drawnOn(200, 160, [&](Image* i) { stampLine(i, 20, 150, 180, 10, makeTip(size, square), kInk); });
      floodFill(image, 20, 150, kInk, 0xFFFF0000);
      int left = 0;
      for (auto [x, y] : painted) left += getPixel(image, x, y) == kInk;
      EXPECT_EQ(left, 0) << "pixels of the stroke not joined to its start";
      EXPECT_EQ(getPixel(image, 180, 10), 0xFFFF0000u);
      destroyImage(image);
    }
  }
}

}  // namespace
