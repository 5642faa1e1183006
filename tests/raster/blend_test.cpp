#include <gtest/gtest.h>

#include "raster/blend.h"

namespace {

uint32_t grey(uint32_t alpha, uint32_t c) { return alpha << 24 | c * 0x010101u; }

// The multiply-by-reciprocal shortcut must agree with the plain division for every weight and
// every pair of channel values; all three channels use the same formula, so a grey covers them.
TEST(OverOpaquePixel, MatchesTheDivisionEverywhere) {
  int failures = 0;
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t sc = 0; sc < 256; ++sc)
      for (uint32_t dc = 0; dc < 256; ++dc) {
        const uint32_t s = grey(0xFF, sc), d = grey(0xFF, dc);
        if (overOpaquePixel(s, d, a) != overPixel(s, d, a) && failures++ < 5)
          ADD_FAILURE() << "a " << a << " s " << sc << " d " << dc;
      }
}

TEST(OverAny, MatchesOverPixelForEveryTargetAlpha) {
  int failures = 0;
  for (uint32_t dA = 0; dA < 256; ++dA)
    for (uint32_t a = 0; a < 256; ++a)
      for (uint32_t c : {0u, 1u, 77u, 128u, 254u, 255u}) {
        const uint32_t s = 0x00FF8000u | (255 - c), d = dA << 24 | c << 16 | (255 - c) << 8 | c;
        if (overAny(s, d, a) != overPixel(s, d, a) && failures++ < 5)
          ADD_FAILURE() << "dA " << dA << " a " << a << " c " << c;
      }
}

TEST(OverPixel, FollowsTheWeightedFormula) {
  // Transparent target and transparent weight: unchanged.
  EXPECT_EQ(overPixel(0xFF123456, 0x00ABCDEF, 0), 0x00ABCDEFu);
  // Onto a fully transparent target the source colour arrives with the weight as alpha.
  EXPECT_EQ(overPixel(0xFF123456, 0x00ABCDEF, 100), 0x64123456u);
  // Half-transparent target: ws = 25600, wd = 32768 - 12800 = 19968, W = 45568.
  const uint32_t w = 45568, ws = 25600, wd = 19968;
  const uint32_t expected = (w / 256) << 24 | ((wd * 0x40 + ws * 0xC0) / w) << 16 | ((wd * 0x80 + ws * 0x20) / w) << 8 |
                            ((wd * 0xFF + ws * 0x00) / w);
  EXPECT_EQ(overPixel(0x11C02000, 0x804080FF, 100), expected);
}

}  // namespace
