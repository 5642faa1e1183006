/*
 * Checks updateSelectionOutline in two ways: against expected pixels written by hand for small
 * masks, and against naiveOutline, a slow reference that decides each pixel from the mask alone.
 * In the comparisons both routines get equal masks and equally sized outlines prefilled with the
 * same junk value. A pixel that one routine writes and the other leaves alone therefore shows up
 * as a difference, as does a wrong colour. The masks go from a single pixel to random noise and
 * overlapping shapes, and end with an outline smaller than its mask.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "raster/selection_outline.h"
#include "raster_test_util.h"

namespace {

// The rule as stated, one pixel at a time.
void naiveOutline(const Image& mask, Image& outline, bool tinted) {
  // Neighbours outside the mask count as not selected, so the picture's edge never causes a
  // border. The bounds are the mask's, not the outline's: a selected pixel just beyond a smaller
  // outline still borders the pixels inside it.
  auto selected = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < mask.width && y < mask.height && pixelAt(mask, x, y) == kSelected;
  };
  for (int x = 0; x < std::min(mask.width, outline.width); ++x)
    for (int y = 0; y < std::min(mask.height, outline.height); ++y) {
      // The tint is the default for every value except exactly kUnselected, so a mask value that
      // is neither constant is tinted too. Without tinting that default is 0 and only the border
      // shows.
      uint32_t out = tinted ? 0x645A5AFFu : 0u;
      if (pixelAt(mask, x, y) == kUnselected) {
        out = 0;
        if (selected(x - 1, y) || selected(x + 1, y) || selected(x, y - 1) || selected(x, y + 1)) out = 0xFF0000FF;
      }
      outline.row(y)[x] = out;
    }
}

TEST(UpdateSelectionOutline, WholeAndSinglePixelSelections) {
  for (bool tinted : {true, false}) {
    const uint32_t tint = tinted ? 0x645A5AFFu : 0u;
    // With no unselected pixel there is nowhere to put a border, not even along the picture's
    // edge. The junk in the outline proves that every pixel gets written.
    ImagePtr all = makeImage(12, 9, kSelected);
    ImagePtr outline = makeImage(12, 9, 0x12345678);
    updateSelectionOutline(all.get(), outline.get(), tinted);
    EXPECT_TRUE(sameImage(*outline, *makeImage(12, 9, tint)));

    ImagePtr one = makeImage(20, 20, kUnselected);
    one->row(10)[10] = kSelected;
    outline = makeImage(20, 20, 0x12345678);
    updateSelectionOutline(one.get(), outline.get(), tinted);
    EXPECT_EQ(pixelAt(*outline, 10, 10), tint);
    for (auto [x, y] : {std::pair{9, 10}, {11, 10}, {10, 9}, {10, 11}}) EXPECT_EQ(pixelAt(*outline, x, y), 0xFF0000FFu);
    // Only the four direct neighbours become border; the diagonal ones stay clear.
    for (auto [x, y] : {std::pair{9, 9}, {11, 11}, {9, 11}, {11, 9}, {0, 0}}) EXPECT_EQ(pixelAt(*outline, x, y), 0u);
  }
}

TEST(UpdateSelectionOutline, OtherMaskValuesTintAndNeverBorder) {
  // A picture with no exact selected or unselected value: all tinted, no border.
  ImagePtr mask = makeImage(6, 4, 0xFF123456);
  mask->row(1)[1] = 0x00000001;
  mask->row(2)[3] = 0x7FFF00FF;  // key colour with another alpha is not "unselected"
  ImagePtr outline = makeImage(6, 4);
  updateSelectionOutline(mask.get(), outline.get(), true);
  EXPECT_TRUE(sameImage(*outline, *makeImage(6, 4, 0x645A5AFF)));
  // An unselected pixel beside such values gets no border.
  mask->row(0)[0] = kUnselected;
  // The outline still holds the tint from the call above, so a 0 at the corner shows that old
  // contents are overwritten.
  updateSelectionOutline(mask.get(), outline.get(), true);
  EXPECT_EQ(pixelAt(*outline, 0, 0), 0u);
}

TEST(UpdateSelectionOutline, MatchesTheDefinitionOnRandomMasks) {
  std::mt19937 rng(3);
  // One-pixel widths and heights leave pixels without neighbours on some sides, and 64 columns
  // make exactly two 32-column blocks with no remainder.
  const std::pair<int, int> sizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 3}, {17, 5}, {64, 33}, {5, 40}};
  for (auto [w, h] : sizes)
    for (int n = 0; n < 10; ++n) {
      ImagePtr mask = makeImage(w, h);
      fillRandom(*mask, rng, {kSelected, kUnselected, kUnselected, 0xFF808080});
      const bool tinted = n % 2;
      ImagePtr fast = makeImage(w, h, 0xDEADBEEF), slow = makeImage(w, h, 0xDEADBEEF);
      updateSelectionOutline(mask.get(), fast.get(), tinted);
      naiveOutline(*mask, *slow, tinted);
      EXPECT_TRUE(sameImage(*fast, *slow)) << w << "x" << h << ": " << firstDifference(*fast, *slow);
    }
  // Selections as users make them: boxes and discs, large uniform areas, edges at every column
  // position relative to the 32-column blocks the routine works in.
  for (int n = 0; n < 60; ++n) {
    // Widths run from 20 to 139, so from less than one block to four blocks and a remainder.
    const int w = 20 + int(rng() % 120), h = 1 + int(rng() % 40);
    ImagePtr mask = makeImage(w, h, kUnselected);
    for (int shape = 0; shape < 3; ++shape) {
      const int cx = int(rng() % w), cy = int(rng() % h), r = 1 + int(rng() % 20);
      const bool disc = rng() % 2;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int dx = x - cx, dy = y - cy;
          // A box spans 2r - 1 columns and 2(r / 2) + 1 rows: r = 5 gives 9 by 5. Parts beyond the
          // mask are simply not visited.
          if (disc ? dx * dx + dy * dy < r * r : std::abs(dx) < r && std::abs(dy) < r / 2 + 1)
            mask->row(y)[x] = kSelected;
        }
    }
    if (n % 3 == 0) mask->row(int(rng() % h))[rng() % w] = 0xFF808080;
    ImagePtr fast = makeImage(w, h, 0xDEADBEEF), slow = makeImage(w, h, 0xDEADBEEF);
    updateSelectionOutline(mask.get(), fast.get(), n % 2);
    naiveOutline(*mask, *slow, n % 2);
    EXPECT_TRUE(sameImage(*fast, *slow)) << w << "x" << h << ": " << firstDifference(*fast, *slow);
  }
  // An outline smaller than the mask is written only where both exist; borders still see the mask.
  ImagePtr mask = makeImage(10, 10, kUnselected);
  // Both selected pixels lie just outside the 5 x 6 outline: column 5 is one past its last column,
  // row 6 one past its last row. Their borders at (4, 3) and (2, 5) fall inside it.
  mask->row(3)[5] = kSelected;
  mask->row(6)[2] = kSelected;
  ImagePtr fast = makeImage(5, 6, 0xDEADBEEF), slow = makeImage(5, 6, 0xDEADBEEF);
  updateSelectionOutline(mask.get(), fast.get(), true);
  naiveOutline(*mask, *slow, true);
  EXPECT_TRUE(sameImage(*fast, *slow)) << firstDifference(*fast, *slow);
  EXPECT_EQ(pixelAt(*fast, 4, 3), 0xFF0000FFu);
  EXPECT_EQ(pixelAt(*fast, 2, 5), 0xFF0000FFu);
}

}  // namespace
