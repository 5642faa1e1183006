/*
 * Checks the conversions between packed ARGB colours and hue, saturation and value, first one way,
 * then the other, then there and back. Hue, saturation and value normally run from 0 to 1. Known
 * values pin down rounding and out-of-range input, and a sweep over the colour cube shows that a
 * round trip loses nothing but the alpha, which comes back as 0xFF.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "raster/colour.h"

namespace {

// Hue stays non-negative: magenta gives 5/6, not -1/6. Greys have no hue and black has no
// saturation either, and both come out as 0 rather than as a division by zero.
TEST(RgbToHsv, KnownColours) {
  struct Case {
    uint32_t colour;
    double h, s, v;
  } cases[] = {
      {0xFFFF0000, 0.0, 1.0, 1.0},
      {0xFF00FF00, 1.0 / 3.0, 1.0, 1.0},
      {0xFF0000FF, 2.0 / 3.0, 1.0, 1.0},
      {0xFFFF00FF, 5.0 / 6.0, 1.0, 1.0},
      {0x00FFFF00, 1.0 / 6.0, 1.0, 1.0},  // alpha plays no part
      {0xFF000000, 0.0, 0.0, 0.0},
      {0xFFFFFFFF, 0.0, 0.0, 1.0},
      {0x80808080, 0.0, 0.0, 128.0 / 255.0},
  };
  for (const Case& c : cases) {
    const Hsv hsv = rgbToHsv(c.colour);
    EXPECT_NEAR(hsv.h, c.h, 1e-12) << std::hex << c.colour;
    EXPECT_NEAR(hsv.s, c.s, 1e-12) << std::hex << c.colour;
    EXPECT_NEAR(hsv.v, c.v, 1e-12) << std::hex << c.colour;
  }
}

TEST(HsvToRgb, KnownValuesAndRounding) {
  struct Case {
    double h, s, v;
    uint32_t expected;
  } cases[] = {
      {0.0, 1.0, 0.9, 0xFFE60000},  // 229.5 rounds to even 230
      {0.0, 0.9, 1.0, 0xFFFF1919},
      {1.0, 0.9, 1.0, 0xFFFF1919},  // hue 1 is hue 0
      {1.0, 0.5, 0.5, 0xFF804040},
      {0.0, 0.5, 0.5, 0xFF804040},
      {0.5, 1.0, 1.0, 0xFF00FFFF},
      {0.0, 0.0, 0.5, 0xFF808080},  // 127.5 rounds to even 128
      // Outside 0..1 the rounded channels keep their low 8 bits.
      {0.0, 0.0, -0.1, 0xFFE6E6E6},
      {0.0, -0.1, 128.0 / 255.0, 0xFF808D8D},
      {0.0, -0.1, 1.0, 0xFFFF1818},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hsvToRgb(c.h, c.s, c.v), c.expected) << c.h << " " << c.s << " " << c.v;
}

TEST(HsvToRgb, RoundTripsGiveTheColourBackOpaque) {
  for (uint32_t c : {0xFFFF0000u, 0xFFE6AF90u, 0xFF80775Eu, 0xFF3366CCu, 0x003366CCu}) {
    const Hsv hsv = rgbToHsv(c);
    EXPECT_EQ(hsvToRgb(hsv.h, hsv.s, hsv.v), c | 0xFF000000u) << std::hex << c;
  }
  // A sweep through every hue sector and many saturations and values.
  int failures = 0;
  // Steps of 5 reach both 0 and 255, giving 52 levels per channel.
  for (uint32_t r = 0; r < 256; r += 5)
    for (uint32_t g = 0; g < 256; g += 5)
      for (uint32_t b = 0; b < 256; b += 5) {
        const uint32_t c = 0xFF000000u | r << 16 | g << 8 | b;
        const Hsv hsv = rgbToHsv(c);
        // Reports stop after five mismatches so that a broken formula doesn't flood the output.
        if (hsvToRgb(hsv.h, hsv.s, hsv.v) != c && failures++ < 5) ADD_FAILURE() << std::hex << c;
      }
}

// Converting NaN or an out-of-range double to an integer is undefined in C++, so such input must
// be dealt with before the cast. The resulting channels are left open; only the opaque alpha is
// required.
TEST(HsvToRgb, UnusableNumbersGiveAColourWithoutFault) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(hsvToRgb(nan, nan, nan) >> 24, 0xFFu);
  EXPECT_EQ(hsvToRgb(0.2, 0.5, inf) >> 24, 0xFFu);
  EXPECT_EQ(hsvToRgb(0.2, 1e300, 1e300) >> 24, 0xFFu);
}

}  // namespace
