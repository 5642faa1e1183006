#pragma once
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Scans along one row for where a run of pixels ends, four pixels per step where the
// processor allows. Each gives the first index in [begin, end) whose pixel fails the test, or
// end when none does.

// Test: pixel == value (equal true) or pixel != value (equal false).
template <bool Equal>
inline int32_t runOf(const uint32_t* row, int32_t begin, int32_t end, uint32_t value) {
  int32_t i = begin;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  auto same = [&](int32_t k) { return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k)), v); };
  // Sixteen at a time while the whole block passes, so long runs cost little per pixel.
  for (; i + 16 <= end; i += 16) {
    const __m128i a = same(i), b = same(i + 4), c = same(i + 8), d = same(i + 12);
    const int bits = Equal ? _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d)))
                           : _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)));
    if (bits != (Equal ? 0xFFFF : 0)) break;
  }
  for (; i + 4 <= end; i += 4) {
    int bits = _mm_movemask_epi8(same(i));
    if (!Equal) bits = ~bits & 0xFFFF;
    if (bits != 0xFFFF) return i + __builtin_ctz(~bits & 0xFFFF) / 4;
  }
#endif
  while (i < end && (row[i] == value) == Equal) ++i;
  return i;
}

// Test: image pixel == value and mask pixel != selected (enterable true), or its negation.
template <bool Enterable>
inline int32_t runOfEnterable(const uint32_t* image, const uint32_t* mask, int32_t begin, int32_t end, uint32_t value,
                              uint32_t selected) {
  int32_t i = begin;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  const __m128i s = _mm_set1_epi32(static_cast<int>(selected));
  for (; i + 4 <= end; i += 4) {
    const __m128i same = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(image + i)), v);
    const __m128i taken = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i)), s);
    int bits = _mm_movemask_epi8(_mm_andnot_si128(taken, same));
    if (!Enterable) bits = ~bits & 0xFFFF;
    if (bits != 0xFFFF) return i + __builtin_ctz(~bits & 0xFFFF) / 4;
  }
#endif
  while (i < end && (image[i] == value && mask[i] != selected) == Enterable) ++i;
  return i;
}
