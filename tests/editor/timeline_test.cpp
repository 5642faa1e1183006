#include "editor/timeline.h"

#include <gtest/gtest.h>

#include "document/document.h"
#include "platform/draw.h"
#include "ui/panel.h"

namespace {

constexpr uint32_t kBackground = 0xFF191919;
constexpr uint32_t kColumn = 0xFF8C8C8C;
constexpr uint32_t kCurrent = 0xFFDF4A16;
constexpr uint32_t kInk = 0xFF000000;
constexpr uint32_t kNumber = 0xFFF0F0F0, kPlate = 0xFF202020;  // frame numbers, light on dark

// Cell (frame f, layer l) is filled with a colour of its own, so thumbnails can be told apart.
uint32_t cellColour(int f, int l) { return 0xFF000000u | uint32_t(0x20 + 0x10 * f) << 16 | uint32_t(0x40 + 0x40 * l); }

struct TimelineTest : ::testing::Test {
  Document document;
  Panel panel;
  void make(int width, int height, int frames, int layers, int current, int layer = 0) {
    document.width = width, document.height = height;
    document.cells.assign(size_t(frames), {});
    for (int f = 0; f < frames; ++f)
      for (int l = 0; l < layers; ++l)
        document.cells[size_t(f)].push_back(createImage(width, height, cellColour(f, l)));
    document.currentFrame = current;
    document.currentLayer = layer;
    panel.width = 1100, panel.height = 140;
    panel.image = createImage(panel.width, panel.height);
    drawTimeline(document, panel);
  }
  ~TimelineTest() override {
    for (auto& frame : document.cells)
      for (Image* cell : frame) destroyImage(cell);
    destroyImage(panel.image);
  }
  uint32_t at(int x, int y) const { return getPixel(panel.image, x, y); }
};

TEST_F(TimelineTest, ColumnsFollowTheCurrentFrame) {
  make(480, 270, 6, 2, 3);  // cells of 120 x 68
  // Frame 2 at x 0..120: its thumbnail (96 x 54) centred, background around it.
  EXPECT_EQ(at(60, 44), cellColour(2, 0));
  EXPECT_EQ(at(5, 75), kBackground);
  // Frame 3 at x 120..240: grey column, the current cell orange behind its thumbnail.
  EXPECT_EQ(at(180, 44), cellColour(3, 0));
  EXPECT_EQ(at(125, 75), kCurrent);
  EXPECT_EQ(at(125, 135), kColumn);  // its second layer, from y 78
  EXPECT_EQ(at(180, 110), cellColour(3, 1));
  // The thumbnail spans columns 132..227 and rows 17..70.
  EXPECT_EQ(at(132, 17), cellColour(3, 0));
  EXPECT_EQ(at(227, 70), cellColour(3, 0));
  EXPECT_EQ(at(131, 44), kCurrent);
  EXPECT_EQ(at(228, 44), kCurrent);
  EXPECT_EQ(at(180, 16), kCurrent);
  EXPECT_EQ(at(180, 71), kCurrent);
  // Shared outlines at x 120 and 240, the first row at y 10 and the layer border at y 78.
  for (int x : {120, 240, 360}) EXPECT_EQ(at(x, 50), kInk) << x;
  EXPECT_EQ(at(150, 10), kInk);
  EXPECT_EQ(at(150, 78), kInk);
  // Frame 4 starts at x 240, frame 5 at 360; nothing beyond the last frame.
  EXPECT_EQ(at(300, 44), cellColour(4, 0));
  EXPECT_EQ(at(420, 44), cellColour(5, 0));
  EXPECT_EQ(at(540, 44), kBackground);
  EXPECT_EQ(at(481, 44), kBackground);
  EXPECT_EQ(at(5, 5), kBackground);  // above the first row
}

TEST_F(TimelineTest, AtFrameZeroTheFirstColumnStaysEmpty) {
  make(480, 270, 2, 1, 0);
  EXPECT_EQ(at(60, 44), kBackground);
  EXPECT_EQ(at(180, 44), cellColour(0, 0));
  EXPECT_EQ(at(125, 75), kCurrent);
  EXPECT_EQ(at(300, 44), cellColour(1, 0));
}

TEST_F(TimelineTest, SingleCellIsNumberedAndHighlighted) {
  make(40, 40, 1, 1, 0);  // cells of 10 x 10 at x 10..20
  EXPECT_EQ(at(19, 19), kCurrent);
  EXPECT_EQ(at(14, 18), cellColour(0, 0));  // the thumbnail, below the number
  EXPECT_EQ(at(10, 15), kInk);
  EXPECT_EQ(at(21, 15), kBackground);
  // The digit "0" is drawn light on a dark plate at the cell's corner, over its thumbnail.
  Image* digit = createImage(8, 8, 0);
  drawText(digit, 0, 0, "0", kInk);
  for (int y = 1; y < 8; ++y)
    for (int x = 1; x < 8; ++x)
      EXPECT_EQ(at(10 + x, 10 + y), getPixel(digit, x, y) == kInk ? kNumber : kPlate) << x << "," << y;
  destroyImage(digit);
}

TEST_F(TimelineTest, CellSizesRoundHalvesToEven) {
  make(270, 250, 3, 1, 1);       // 67.5 gives 68, 62.5 gives 62
  EXPECT_EQ(at(68, 30), kInk);   // frame 1 begins at x 68
  EXPECT_EQ(at(136, 30), kInk);  // and ends at 136
  EXPECT_EQ(at(100, 72), kInk);  // bottom edge at y 10 + 62
  EXPECT_EQ(at(100, 71), kCurrent);
}

}  // namespace

// Frames the reference clip has no picture of its own for are numbered in red.
TEST_F(TimelineTest, FramesPastTheReferencesEndAreNumberedInRed) {
  make(480, 270, 4, 1, 1);  // frames 0 .. 3 at x 0, 120, 240, 360
  drawTimeline(document, panel, 2);
  auto countIn = [&](int x0, uint32_t colour) {
    int n = 0;
    for (int y = 11; y < 18; ++y)
      for (int x = x0 + 1; x < x0 + 8; ++x) n += at(x, y) == colour;
    return n;
  };
  for (int f : {0, 1}) {
    EXPECT_GT(countIn(120 * f, kNumber), 0) << f;
    EXPECT_EQ(countIn(120 * f, 0xFFFF0000), 0) << f;
  }
  for (int f : {2, 3}) {
    EXPECT_GT(countIn(120 * f, 0xFFFF0000), 0) << f;
    EXPECT_EQ(countIn(120 * f, kNumber), 0) << f;
  }
}

// A thumbnail is a fifth of its cell by area: a 1-pixel line, which point sampling drops four
// times in five, shows in every thumbnail wherever it lies, and a cell edited since shows anew.
TEST_F(TimelineTest, ThumbnailsKeepOnePixelLines) {
  make(480, 270, 5, 1, 1);  // thumbnails of 96 x 54 centred in cells of 120 x 68
  for (int f = 0; f < 5; ++f) {
    Image* cell = document.cells[size_t(f)][0];
    fillImage(cell, kBlankPixel);
    for (int x = 0; x < 480; ++x) setPixel(cell, x, 100 + f, 0xFF00FF00);  // a line at rows 100 .. 104
    for (int y = 0; y < 270; ++y) setPixel(cell, 200 + f, y, 0xFF0000FF);  // and columns 200 .. 204
    markCellChanged(document.changes, cell);
  }
  document.currentFrame = 1;
  drawTimeline(document, panel);
  for (int f = 0; f < 3; ++f) {  // frames 0 .. 2 are on the strip, at x 0, 120 and 240
    const int left = 120 * f + 12, top = 10 + 7;  // the thumbnail's corner
    int rowPixels = 0, columnPixels = 0;
    for (int x = 0; x < 96; ++x) rowPixels += at(left + x, top + 20) == 0xFF00FF00u;
    for (int y = 0; y < 54; ++y) columnPixels += at(left + 40, top + y) == 0xFF0000FFu;
    EXPECT_GT(rowPixels, 80) << "frame " << f << ": the line is in the thumbnail's row 20";
    EXPECT_GT(columnPixels, 35) << "frame " << f << ": the column is in the thumbnail's column 40";
  }
}
