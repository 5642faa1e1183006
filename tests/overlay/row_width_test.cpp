/*
 * The cases fit (width / 32 + 1) * 32 in whole numbers: 31 gives 32, 32 gives 64.
 */
#include <gtest/gtest.h>

#include "overlay/overlay_window.h"

TEST(RowWidth, RoundsUpToTheNextMultipleOf32AndPastAnExactOne) {
  const struct {
    int32_t width, expected;
  } cases[] = {{100, 128}, {64, 96}, {1280, 1312}, {1, 32}, {31, 32}, {32, 64}, {33, 64}};
  for (const auto& c : cases) EXPECT_EQ(rowWidth(c.width), c.expected) << "width " << c.width;
}
