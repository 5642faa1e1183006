#pragma once
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// overPixel for one fixed weight onto an opaque target, by table: algebraically
// floor((wd dC + ws sC) / W) = dC + floor(256 a (sC - dC) / W) with W = 65280 + a, so each
// channel needs one look-up by the difference of its two values.
struct ConstantOpaqueBlend {
  int16_t shift[511];
  explicit ConstantOpaqueBlend(uint32_t a) {
    const int32_t w = 65280 + static_cast<int32_t>(a);
    for (int32_t delta = -255; delta <= 255; ++delta) {
      const int32_t t = 256 * static_cast<int32_t>(a) * delta;
      const int32_t q = t / w;
      shift[delta + 255] = static_cast<int16_t>(q * w > t ? q - 1 : q);  // floor, not truncation
    }
  }
  uint32_t apply(uint32_t s, uint32_t d) const {
    const int32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
    const int32_t r = dr + shift[static_cast<int32_t>((s >> 16) & 0xFF) - dr + 255];
    const int32_t g = dg + shift[static_cast<int32_t>((s >> 8) & 0xFF) - dg + 255];
    const int32_t b = db + shift[static_cast<int32_t>(s & 0xFF) - db + 255];
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
  }
};

// One fixed weight a onto an opaque target, four pixels at a time. Two exact ways:
// - By multiplier: each channel is dC + floor(256 a (sC - dC) / W) (as for ConstantOpaqueBlend),
//   and for all but three weights some 16-bit m gives floor(256 a delta / W) = (delta m) >> 15
//   for every delta in -255 .. 255; m is searched and checked against all of them here.
// - In float otherwise: every product and sum is an integer under 2^24, so exact, and a
//   correctly rounded quotient under 256 of such a number by W <= 65535 never rounds up to the
//   next integer (the gap is at least 1 / W, twice the float spacing there), so truncating it
//   gives exactly floor(n / W).
struct OpaqueWeights {
  float wd, ws, w;
  int16_t multiplier = 0;
  bool byMultiplier = false;
  explicit OpaqueWeights(uint32_t a)
      : wd(static_cast<float>(65280u - 255u * a)), ws(static_cast<float>(256u * a)), w(static_cast<float>(65280u + a)) {
    const int32_t k = 256 * static_cast<int32_t>(a), div = 65280 + static_cast<int32_t>(a);
    const int32_t guess = static_cast<int32_t>(int64_t(k) * 32768 / div);
    for (int32_t m = guess - 3; m <= guess + 4 && !byMultiplier; ++m) {
      if (m < 0 || m > 32767) continue;
      bool exact = true;
      for (int32_t delta = -255; delta <= 255 && exact; ++delta) {
        const int32_t t = k * delta;
        const int32_t q = t / div;
        exact = ((delta * m) >> 15) == (q * div > t ? q - 1 : q);
      }
      if (exact) {
        multiplier = static_cast<int16_t>(m);
        byMultiplier = true;
      }
    }
  }
};

#if defined(__SSE2__)
// overOpaquePixel on four pixels held in a register; every target pixel must be opaque.
inline __m128i overOpaque4(__m128i s, __m128i d, const OpaqueWeights& k) {
  if (k.byMultiplier) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i m = _mm_set1_epi16(k.multiplier);
    auto half = [&](__m128i s16, __m128i d16) {
      const __m128i delta = _mm_sub_epi16(s16, d16);
      return _mm_add_epi16(d16, _mm_mulhi_epi16(_mm_add_epi16(delta, delta), m));
    };
    const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  }
  // One channel of all four pixels per float vector.
  const __m128i low = _mm_set1_epi32(0xFF);
  const __m128 wd = _mm_set1_ps(k.wd), ws = _mm_set1_ps(k.ws), w = _mm_set1_ps(k.w);
  auto channel = [&](__m128i sc, __m128i dc) {
    const __m128 sf = _mm_cvtepi32_ps(_mm_and_si128(sc, low));
    const __m128 df = _mm_cvtepi32_ps(_mm_and_si128(dc, low));
    return _mm_cvttps_epi32(_mm_div_ps(_mm_add_ps(_mm_mul_ps(wd, df), _mm_mul_ps(ws, sf)), w));
  };
  const __m128i r = channel(_mm_srli_epi32(s, 16), _mm_srli_epi32(d, 16));
  const __m128i g = channel(_mm_srli_epi32(s, 8), _mm_srli_epi32(d, 8));
  const __m128i b = channel(s, d);
  return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 16), _mm_slli_epi32(g, 8)),
                      _mm_or_si128(b, _mm_set1_epi32(static_cast<int>(0xFF000000u))));
}
#endif

// overOpaquePixel on four pixels; every d must be opaque.
inline void overOpaque4(const uint32_t* s, uint32_t* d, const OpaqueWeights& k) {
#if defined(__SSE2__)
  const __m128i sv = _mm_set_epi32(static_cast<int>(s[3]), static_cast<int>(s[2]), static_cast<int>(s[1]),
                                   static_cast<int>(s[0]));
  const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), overOpaque4(sv, dv, k));
#else
  const uint32_t a = static_cast<uint32_t>(k.ws) / 256u;
  for (int i = 0; i < 4; ++i) d[i] = overOpaquePixel(s[i], d[i], a);
#endif
}
