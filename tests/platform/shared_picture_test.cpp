#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/shared_picture.h"

namespace {

// Copies landed in the spare buffer against the same copies written over one picture: the
// shown pixels (as copied, never settled) and the changes told are the same, for copies that
// cover the picture or only part of it, repeat it or differ in one pixel or only in alpha.
TEST(SharedPicture, ChangedCopiesShowWhatACopyIntoOnePictureShows) {
  constexpr int kW = 37, kH = 11;
  std::mt19937 random(3);
  const uint32_t colours[] = {0xFF00FF, 0xFE00FF, 0x000000, 0x336699};
  std::unique_ptr<HeapSharedPicture> shared = HeapSharedPicture::make(kW, kH, 0xFFFE00FFu);
  ASSERT_NE(shared, nullptr);
  std::vector<uint32_t> picture(size_t(kW) * kH, 0xFFFE00FFu);
  std::vector<uint32_t> copy(size_t(kW) * kH);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const int kind = int(random() % 4);  // a new copy, the last one again, one pixel off it, or its alpha
    const int w = random() % 4 == 0 ? int(random() % (kW + 1)) : kW;
    const int h = random() % 4 == 0 ? int(random() % (kH + 1)) : kH;
    if (kind == 0)
      for (uint32_t& p : copy) p = (random() & 0xFF000000u) | colours[random() % 4];
    else if (kind == 2)
      copy[random() % copy.size()] ^= 0x010000u;
    else if (kind == 3)
      copy[random() % copy.size()] ^= 0xFF000000u;
    bool expected = false;
    for (int y = 0; y < h; ++y)
      expected |= !std::equal(&copy[size_t(y) * kW], &copy[size_t(y) * kW] + w, &picture[size_t(y) * kW]);
    if (expected)
      for (int y = 0; y < h; ++y) std::copy_n(&copy[size_t(y) * kW], w, &picture[size_t(y) * kW]);
    for (int y = 0; y < h; ++y)
      std::copy_n(&copy[size_t(y) * kW], w, shared->spare().row(y));
    EXPECT_EQ(showChangedCopy(*shared, w, h), expected);
    for (int y = 0; y < kH; ++y)
      ASSERT_EQ(std::vector<uint32_t>(shared->shown().row(y), shared->shown().row(y) + kW),
                std::vector<uint32_t>(&picture[size_t(y) * kW], &picture[size_t(y) * kW] + kW))
          << "row " << y << ", copy of " << w << " x " << h;
  }
}

}  // namespace
