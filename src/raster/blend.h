#pragma once
#include <cstdint>

// Source-over of colour s onto d with weight a (0..255), in exact integer arithmetic:
// ws = 256a, wd = 256dA - a dA, W = ws + wd; channels floor((wd dC + ws sC) / W), alpha W / 256.
inline uint32_t overPixel(uint32_t s, uint32_t d, uint32_t a) {
  const uint32_t dA = d >> 24;
  const uint32_t ws = 256u * a;
  const uint32_t wd = 256u * dA - a * dA;
  const uint32_t w = ws + wd;
  if (w == 0) return d;
  const uint32_t r = (wd * ((d >> 16) & 0xFF) + ws * ((s >> 16) & 0xFF)) / w;
  const uint32_t g = (wd * ((d >> 8) & 0xFF) + ws * ((s >> 8) & 0xFF)) / w;
  const uint32_t b = (wd * (d & 0xFF) + ws * (s & 0xFF)) / w;
  return (w / 256u) << 24 | r << 16 | g << 8 | b;
}

// Reciprocals that turn the division by W = 65280 + a (an opaque target) into a multiply:
// with m = ceil(2^40 / W), floor(n / W) = (n m) >> 40 for every n below 2^24, which covers
// every numerator since it is at most 255 W.
struct OpaqueOverTable {
  uint64_t reciprocal[256];
  constexpr OpaqueOverTable() : reciprocal() {
    for (uint32_t a = 0; a < 256; ++a) {
      const uint64_t w = 65280u + a;
      reciprocal[a] = ((uint64_t(1) << 40) + w - 1) / w;
    }
  }
};
inline constexpr OpaqueOverTable kOpaqueOver{};

// overPixel for a target whose alpha is 255, without division; the result is opaque.
inline uint32_t overOpaquePixel(uint32_t s, uint32_t d, uint32_t a) {
  const uint64_t m = kOpaqueOver.reciprocal[a];
  const uint32_t ws = 256u * a;
  const uint32_t wd = 65280u - 255u * a;
  const uint32_t r = static_cast<uint32_t>((uint64_t(wd * ((d >> 16) & 0xFF) + ws * ((s >> 16) & 0xFF)) * m) >> 40);
  const uint32_t g = static_cast<uint32_t>((uint64_t(wd * ((d >> 8) & 0xFF) + ws * ((s >> 8) & 0xFF)) * m) >> 40);
  const uint32_t b = static_cast<uint32_t>((uint64_t(wd * (d & 0xFF) + ws * (s & 0xFF)) * m) >> 40);
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// overPixel with every shortcut that gives the same result.
inline uint32_t overAny(uint32_t s, uint32_t d, uint32_t a) {
  const uint32_t dA = d >> 24;
  if (dA == 255) return overOpaquePixel(s, d, a);
  if (dA == 0) return a == 0 ? d : (a << 24 | (s & 0x00FFFFFFu));
  return overPixel(s, d, a);
}
