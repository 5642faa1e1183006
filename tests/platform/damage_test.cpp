/*
 * Checks how Damage gathers changed rectangles: fixed cases against the exact list left in rects,
 * random marks against a per-pixel map, and clipping to a picture size. Rectangles are half-open,
 * with x1 and y1 just outside, so {0, 0, 10, 10} and {10, 0, 20, 10} touch without sharing a
 * pixel.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/damage.h"

namespace {

TEST(Damage, MergesWhatServesAsOneAndKeepsApartWhatDoesNot) {
  struct Case {
    const char* name;
    std::vector<DamageRect> added;
    std::vector<DamageRect> expected;
  };
  const Case cases[] = {
      {"empty rectangles are dropped", {{5, 5, 5, 9}, {3, 3, 2, 8}}, {}},
      {"one inside another", {{0, 0, 10, 10}, {2, 2, 4, 4}}, {{0, 0, 10, 10}}},
      {"side by side", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
      {"far apart", {{0, 0, 10, 10}, {100, 100, 110, 110}}, {{0, 0, 10, 10}, {100, 100, 110, 110}}},
      // The third joins the first two, whose box then takes in the second one.
      {"a merge that reaches another", {{0, 0, 10, 10}, {20, 0, 30, 10}, {9, 0, 21, 10}}, {{0, 0, 30, 10}}},
  };
  for (const Case& c : cases) {
    Damage d;
    for (const DamageRect& r : c.added) d.add(r);
    EXPECT_EQ(d.rects, c.expected) << c.name;
  }
}

TEST(Damage, RandomMarksStayCoveredInFewRectangles) {
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    constexpr int W = 96, H = 64;
    std::vector<char> marked(W * H, 0);
    Damage d;
    const int count = 1 + int(random() % 60);
    for (int i = 0; i < count; ++i) {
      const int x = int(random() % W), y = int(random() % H);
      // Sides are 1 to 12 pixels before std::min cuts them at the edge, so no rectangle is empty
      // and the writes to marked stay in range: x = 95 gives x1 = 96.
      const DamageRect r{x, y, std::min(W, x + 1 + int(random() % 12)), std::min(H, y + 1 + int(random() % 12))};
      d.add(r);
      for (int yy = r.y0; yy < r.y1; ++yy)
        for (int xx = r.x0; xx < r.x1; ++xx) marked[yy * W + xx] = 1;
    }
    EXPECT_LE(d.rects.size(), 16u);
    // Only a marked pixel outside all rectangles fails. Unmarked pixels inside one are accepted,
    // because a merged box may take in extra area.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        if (!marked[y * W + x]) continue;
        bool covered = false;
        for (const DamageRect& r : d.rects) covered |= r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1;
        ASSERT_TRUE(covered) << "round " << round << " pixel " << x << "," << y;
      }
  }
}

TEST(Damage, ClipKeepsTheVisiblePart) {
  Damage d;
  d.add({-5, -5, 5, 5});
  d.add({90, 10, 120, 20});
  d.add({200, 200, 210, 210});
  d.clipTo(100, 50);
  EXPECT_EQ(d.rects, (std::vector<DamageRect>{{0, 0, 5, 5}, {90, 10, 100, 20}}));
  EXPECT_EQ(d.bounds(), (DamageRect{0, 0, 100, 20}));
}

}  // namespace
