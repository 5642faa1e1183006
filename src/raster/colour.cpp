/*
 * Converts packed RGB colours to hue, saturation and value and back. Hue is a fraction of a full
 * turn, so both directions work in sixths of the circle, and the way back rounds each channel to a
 * byte and sets alpha to 255. The alpha of the input is ignored.
 */
#include "raster/colour.h"

#include <algorithm>
#include <cmath>

Hsv rgbToHsv(uint32_t colour) {
  const double r = ((colour >> 16) & 0xFF) / 255.0;
  const double g = ((colour >> 8) & 0xFF) / 255.0;
  const double b = (colour & 0xFF) / 255.0;
  const double lo = std::min({r, g, b});
  const double hi = std::max({r, g, b});
  const double delta = hi - lo;
  Hsv out{0.0, 0.0, hi};
  // Greys leave here with hue 0, which also keeps black from dividing by a zero hi.
  if (delta == 0.0) return out;
  out.s = delta / hi;
  const double dr = ((hi - r) / 6.0 + delta / 2.0) / delta;
  const double dg = ((hi - g) / 6.0 + delta / 2.0) / delta;
  const double db = ((hi - b) / 6.0 + delta / 2.0) / delta;
  if (r == hi)
    out.h = db - dg;
  else if (g == hi)
    out.h = 1.0 / 3.0 + dr - db;
  else
    out.h = 2.0 / 3.0 + dg - dr;
  // Magenta, 0xFF00FF, gives 1/2 - 2/3 = -1/6 and wraps to 5/6.
  if (out.h < 0) out.h += 1.0;
  if (out.h > 1) out.h -= 1.0;
  return out;
}

namespace {
// Rounds half to even and keeps the low 8 bits; a value no integer type can hold gives 0.
uint32_t packChannel(double c) {
  const double rounded = std::nearbyint(c);
  // Written as a negation so that NaN, which fails every comparison, is caught too.
  if (!(std::fabs(rounded) < 9.0e18)) return 0;
  // Out-of-range values wrap instead of clamping: 256 becomes 0.
  return static_cast<uint32_t>(static_cast<int64_t>(rounded) & 0xFF);
}
}  // namespace

uint32_t hsvToRgb(double h, double s, double v) {
  double r, g, b;
  if (s == 0.0) {
    r = g = b = v;
  } else {
    double h6 = h * 6.0;
    // Hue 1 is the same red as hue 0.
    if (h6 == 6.0) h6 = 0.0;
    const double i = std::floor(h6);
    const double f = h6 - i;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double t = v * (1.0 - s * (1.0 - f));
    if (i == 0) {
      r = v, g = t, b = p;
    } else if (i == 1) {
      r = q, g = v, b = p;
    } else if (i == 2) {
      r = p, g = v, b = t;
    } else if (i == 3) {
      r = p, g = q, b = v;
    } else if (i == 4) {
      r = t, g = p, b = v;
    } else {
      r = v, g = p, b = q;
    }
  }
  return 0xFF000000u | packChannel(r * 255.0) << 16 | packChannel(g * 255.0) << 8 | packChannel(b * 255.0);
}
