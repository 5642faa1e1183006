#include <gtest/gtest.h>

#include "raster/blend.h"

namespace {

uint32_t grey(uint32_t alpha, uint32_t c) { return alpha << 24 | c * 0x010101u; }

// The reciprocal and table shortcuts onto an opaque target must agree with the plain division
// for every weight and every pair of channel values; all three channels use the same formula,
// so greys cover them (the source alpha plays no part beyond the weight).
TEST(OverOpaquePixel, ShortcutsMatchTheDivisionEverywhere) {
  int failures = 0;
  for (uint32_t a = 0; a < 256; ++a) {
    const ConstantOpaqueBlend table(a);
    const OpaqueWeights weights(a);
    for (uint32_t sc = 0; sc < 256; ++sc)
      for (uint32_t dc = 0; dc < 256; dc += 4) {
        // Four targets in a row for the four-at-a-time form, each channel of a pixel different.
        uint32_t s[4], d[4], four[4];
        for (uint32_t k = 0; k < 4; ++k) {
          s[k] = grey(0xFF, sc) ^ (k << 8);
          d[k] = four[k] = grey(0xFF, dc + k);
        }
        overOpaque4(s, four, weights);
        for (uint32_t k = 0; k < 4; ++k) {
          const uint32_t want = overPixel(s[k], d[k], a);
          if ((overOpaquePixel(s[k], d[k], a) != want || table.apply(s[k], d[k]) != want || four[k] != want) &&
              failures++ < 5)
            ADD_FAILURE() << "a " << a << " s " << sc << " d " << dc + k;
        }
      }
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
