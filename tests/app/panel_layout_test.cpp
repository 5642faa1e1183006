/*
 * Checks where the six main panels go and which whole-number scale a monitor gets, from width and
 * height alone, with no window or backend. The standard size is compared with exact rectangles.
 * Small sizes are held to rules instead: each rectangle is first extended by its title strip, then
 * tested against the screen edges and the other panels.
 */
#include <gtest/gtest.h>

#include "app/panel_layout.h"

namespace {

// The panel with its title strip (the 20 rows above the content).
struct Area {
  int left, top, right, bottom;  // inclusive
};
// The -1 makes the far edges inclusive: {312, 20, 512, 588} covers columns 312 to 823 and rows 0
// to 607.
Area withStrip(const PanelRect& r) { return {r.x, r.y - 20, r.x + r.width - 1, r.y + r.height - 1}; }
// Sharing a single row or column already counts as overlap, hence <=; a right edge of 823 beside a
// left edge of 824 does not.
bool overlap(const Area& a, const Area& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

TEST(PanelLayout, StandardScreenKeepsTheFixedLayout) {
  const std::array<PanelRect, 6> r = mainPanelRects(1920, 1080);
  const std::array<PanelRect, 6> expected = {{{820, 20, 900, 920},
                                              {1720, 20, 200, 300},
                                              {1720, 320, 200, 360},
                                              {820, 940, 1100, 140},
                                              {0, 760, 820, 320},
                                              {0, 20, 820, 480}}};
  EXPECT_EQ(r, expected);
}

TEST(PanelLayout, SmallScreensGetPanelsThatFitAndHalfTheWidthForTheCanvas) {
  for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{1280, 720}, std::pair{800, 600}, std::pair{1366, 768}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const std::array<PanelRect, 6> r = mainPanelRects(w, h);
    for (size_t i = 0; i < r.size(); ++i) {
      const Area a = withStrip(r[i]);
      EXPECT_GE(a.left, 0) << i;
      EXPECT_GE(a.top, 0) << i;
      EXPECT_LT(a.right, w) << i;
      EXPECT_LT(a.bottom, h) << i;
      for (size_t j = i + 1; j < r.size(); ++j) EXPECT_FALSE(overlap(a, withStrip(r[j]))) << i << " and " << j;
    }
    EXPECT_GE(r[0].width, w / 2);
    EXPECT_GE(r[0].height, h / 2);
  }
  const std::array<PanelRect, 6> r = mainPanelRects(1024, 768);
  EXPECT_EQ(r[0], (PanelRect{312, 20, 512, 588}));
  EXPECT_EQ(r[2], (PanelRect{824, 324, 200, 284}));
}

TEST(PanelLayout, LargeMonitorsScaleSoThatPanelsKeepTheirSize) {
  // Both sides must be large enough: 2559 x 1440 stays at 1 for one missing column, 2560 x 1080
  // for its height.
  struct {
    int w, h, scale;
  } cases[] = {{1920, 1080, 1}, {2559, 1440, 1}, {2560, 1440, 2}, {3840, 2160, 2}, {3840, 2100, 2},
               {2560, 1080, 1}, {5760, 3240, 3}, {7680, 4320, 4}, {1024, 768, 1}};
  for (const auto& c : cases) EXPECT_EQ(screenScaleFor(c.w, c.h), c.scale) << c.w << "x" << c.h;
  // 3840 x 2160 at scale 2 is laid out as 1920 x 1080.
  EXPECT_EQ(mainPanelRects(3840 / 2, 2160 / 2), mainPanelRects(1920, 1080));
}

}  // namespace
