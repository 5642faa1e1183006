#include "platform/picture_pixels.h"

namespace {
// Branch-free, so that the whole row vectorises: a load, an or, a compare and a flip of one
// red bit, with the difference gathered on the way.
template <bool Compare>
[[gnu::always_inline]] inline uint32_t takeRow(uint32_t* __restrict to, const uint32_t* __restrict from, int count) {
  uint32_t differ = 0;
  for (int x = 0; x < count; ++x) {
    const uint32_t p = settledPixel(from[x]);
    if constexpr (Compare) differ |= p ^ to[x];
    to[x] = p;
  }
  return differ;
}

// The same pixels for a row the copy landed in, written where it lies.
[[gnu::always_inline]] inline void settleRow(uint32_t* row, int count) {
  for (int x = 0; x < count; ++x) row[x] = settledPixel(row[x]);
}

uint32_t takeRowPlain(uint32_t* to, const uint32_t* from, int count) { return takeRow<true>(to, from, count); }
void settleRowPlain(uint32_t* row, int count) { settleRow(row, count); }

#if defined(__GNUC__) && defined(__x86_64__)
// A whole picture a capture is mostly instructions, not memory: twice as wide where the
// processor has it.
[[gnu::target("avx2")]] uint32_t takeRowWide(uint32_t* to, const uint32_t* from, int count) {
  return takeRow<true>(to, from, count);
}
[[gnu::target("avx2")]] uint32_t copyRowWide(uint32_t* to, const uint32_t* from, int count) {
  return takeRow<false>(to, from, count);
}
[[gnu::target("avx2")]] void settleRowWide(uint32_t* row, int count) { settleRow(row, count); }
const bool kWide = __builtin_cpu_supports("avx2");
#else
uint32_t takeRowWide(uint32_t* to, const uint32_t* from, int count) { return takeRow<true>(to, from, count); }
uint32_t copyRowWide(uint32_t* to, const uint32_t* from, int count) { return takeRow<false>(to, from, count); }
void settleRowWide(uint32_t* row, int count) { settleRow(row, count); }
const bool kWide = false;
#endif
}  // namespace

bool takePictureRow(uint32_t* to, const uint32_t* from, int count) {
  return (kWide ? takeRowWide(to, from, count) : takeRowPlain(to, from, count)) != 0;
}

void copyPictureRow(uint32_t* to, const uint32_t* from, int count) {
  if (kWide) copyRowWide(to, from, count);
  else takeRow<false>(to, from, count);
}

void settlePictureRow(uint32_t* row, int count) {
  if (kWide) settleRowWide(row, count);
  else settleRowPlain(row, count);
}

bool fillPictureRow(uint32_t* to, uint32_t colour, int count) {
  uint32_t differ = 0;
  for (int x = 0; x < count; ++x) {
    differ |= colour ^ to[x];
    to[x] = colour;
  }
  return differ != 0;
}
