/*
 * Checks how a frame's see-through pixels become a bit mask, and the mask becomes the rectangles
 * of a window shape. Small hand-drawn frames pin down the exact rectangles, and random ones are
 * checked pixel by pixel against the frame. The last test keeps one mask through a series of
 * calls, because each call's result tells whether the mask differs from what the call before left
 * in it.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/key_mask.h"

namespace {

// A frame from rows of text: '.' key colour, '#' opaque.
Image* frameFrom(const std::vector<std::string>& rows) {
  // The first row sets the width, so there must be at least one row and all must be equally long.
  // The caller destroys the image.
  Image* img = createImage(int(rows[0].size()), int(rows.size()), 0xFF000000);
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x)
      if (rows[y][x] == '.') img->row(y)[x] = kKeyColour;
  return img;
}

// Plain number lists can be compared with == and are printed by the test library when they differ.
std::vector<std::vector<int>> rectList(const std::vector<ShapeRect>& rects) {
  std::vector<std::vector<int>> out;
  for (const ShapeRect& r : rects) out.push_back({r.x, r.y, r.width, r.height});
  return out;
}

TEST(ShapeRectangles, RunsPerRowWithEqualRowsMerged) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::vector<int>> rects;
  } cases[] = {
      {"all see-through", {"....", "...."}, {}},
      {"all opaque", {"####", "####", "####"}, {{0, 0, 4, 3}}},
      {"hole in the middle", {"#####", "##.##", "#####"}, {{0, 0, 5, 1}, {0, 1, 2, 1}, {3, 1, 2, 1}, {0, 2, 5, 1}}},
      {"two bands", {".##.", ".##.", "#..#"}, {{1, 0, 2, 2}, {0, 2, 1, 1}, {3, 2, 1, 1}}},
      {"equal rows apart are not merged", {"#...", "....", "#..."}, {{0, 0, 1, 1}, {0, 2, 1, 1}}},
  };
  // In the hole case, row 1 splits into x 0 to 1 and x 3 to 4. Rows 0 and 2 are equal but not
  // adjacent, so they stay two rectangles.
  for (const Case& c : cases) {
    Image* frame = frameFrom(c.rows);
    KeyMask mask;
    updateKeyMask(*frame, mask);
    EXPECT_EQ(rectList(shapeRectangles(mask)), c.rects) << c.name;
    destroyImage(frame);
  }
}

TEST(ShapeRectangles, RunsAcrossWordBoundariesAndTheRowTail) {
  // 150 pixels: three mask words per row, the last one partly used.
  Image* frame = createImage(150, 2, kKeyColour);
  for (int x = 60; x < 70; ++x) frame->row(0)[x] = 0xFF123456;     // crosses the first boundary
  for (int x = 120; x < 150; ++x) frame->row(0)[x] = 0xFF123456;    // runs to the right edge
  frame->row(1)[63] = 0xFF000000;                                    // last pixel of a word
  frame->row(1)[64] = 0xFF000000;                                    // first pixel of the next
  frame->row(1)[149] = 0xFF000000;
  KeyMask mask;
  updateKeyMask(*frame, mask);
  // A run must not be cut where a word ends: pixels 60 to 69 give one rectangle of width 10, not 4
  // and 6.
  EXPECT_EQ(rectList(shapeRectangles(mask)),
            (std::vector<std::vector<int>>{{60, 0, 10, 1}, {120, 0, 30, 1}, {63, 1, 2, 1}, {149, 1, 1, 1}}));
  destroyImage(frame);
}

TEST(ShapeRectangles, CoverExactlyTheOpaquePixelsOfRandomFrames) {
  // The fixed seed gives the same frames on every run, so a failing trial can be repeated.
  std::mt19937 rng(7);
  for (int trial = 0; trial < 20; ++trial) {
    const int w = 1 + int(rng() % 200), h = 1 + int(rng() % 40);
    Image* frame = createImage(w, h, 0xFF000000);
    // Blocks of key colour so that runs and merged bands both occur.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (((x / (1 + trial % 7)) + (y / 3) + int(rng() % 8 == 0)) % 2) frame->row(y)[x] = kKeyColour;
    KeyMask mask;
    updateKeyMask(*frame, mask);
    // Counts how often each pixel is covered. An overlap gives 2 and a gap gives 0, and both fail
    // the comparison with the frame below.
    std::vector<int> covered(size_t(w) * h, 0);
    int lastY = -1, lastRight = -1;
    for (const ShapeRect& r : shapeRectangles(mask)) {
      ASSERT_GT(r.width, 0);
      ASSERT_GT(r.height, 0);
      // lastRight is one past the previous rectangle, so within a band even a touching neighbour
      // fails: the two should have been a single run.
      ASSERT_TRUE(r.y > lastY || (r.y == lastY && r.x > lastRight)) << "not YX-banded";
      lastY = r.y;
      lastRight = r.x + r.width;
      for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) ++covered[size_t(y) * w + x];
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(covered[size_t(y) * w + x], isKeyColour(frame->row(y)[x]) ? 0 : 1) << trial << ": " << x << "," << y;
    destroyImage(frame);
  }
}

TEST(CopyFrameUpdatingMask, CopiesTheFrameAndReportsOnlyRealChanges) {
  const int w = 131, h = 5;
  Image* frame = createImage(w, h, kKeyColour);
  for (int x = 10; x < 100; ++x) frame->row(2)[x] = 0xFF00FF00 + x;
  std::vector<uint32_t> target(size_t(w + 3) * h);  // a wider pitch than the frame's
  // The pitch is in bytes, 4 per pixel. Each target row has 3 spare pixels, so a copy that ignored
  // the pitch would put every row after the first in the wrong place.
  const int pitch = (w + 3) * 4;
  KeyMask mask;
  EXPECT_TRUE(copyFrameUpdatingMask(*frame, target.data(), pitch, mask)) << "first frame";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(target[size_t(y) * (w + 3) + x], frame->row(y)[x]);

  frame->row(2)[50] = 0xFF000000;  // opaque stays opaque
  frame->row(0)[0] = 0x00FF00FF;   // key colour with another alpha is still see-through
  EXPECT_FALSE(copyFrameUpdatingMask(*frame, target.data(), pitch, mask));
  // A false result speaks only of the mask; the new colour must still have been copied.
  EXPECT_EQ(target[size_t(2) * (w + 3) + 50], 0xFF000000u);

  // With 131 pixels to a row, the third word holds only pixels 128 to 130.
  frame->row(4)[130] = 0xFF000001;  // the last pixel of the row tail
  EXPECT_TRUE(copyFrameUpdatingMask(*frame, target.data(), pitch, mask));
  frame->row(4)[130] = kKeyColour;
  // Both functions compare against the same mask, so this one sees the pixel change back after the
  // copying one had recorded it as opaque.
  EXPECT_TRUE(updateKeyMask(*frame, mask));
  EXPECT_FALSE(updateKeyMask(*frame, mask));
  destroyImage(frame);

  // The mask is reused for a narrower frame, which needs one word per row where the old one needed
  // three.
  Image* smaller = createImage(64, 5, kKeyColour);
  EXPECT_TRUE(updateKeyMask(*smaller, mask)) << "a new size is a change";
  destroyImage(smaller);
}

}  // namespace
