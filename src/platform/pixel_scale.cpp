#include "platform/pixel_scale.h"

#include <algorithm>
#include <cstring>

#include "platform/key_mask_words.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// The rectangle as it lies on both images; false when nothing does.
bool clipScaled(const Image& source, const Image& target, int scale, int& x0, int& y0, int& x1, int& y1) {
  if (scale < 1 || !source.pixels || !target.pixels) return false;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min({x1, source.width, target.width / scale});
  y1 = std::min({y1, source.height, target.height / scale});
  return x0 < x1 && y0 < y1;
}

// Enlargements this large go straight to memory: the window's buffer is read next by the
// display server, not by us, and a streaming store skips reading each line in first.
constexpr int64_t kStreamedPixels = 256 * 1024;

// One source row's pixels as pairs, into two target rows at once.
template <bool kStream>
void doubleRow(const uint32_t* from, uint32_t* row0, uint32_t* row1, int count) {
  int i = 0;
#if defined(__SSE2__)
  // Streaming stores need 16-byte aligned targets: pairs before that are written plainly.
  if constexpr (kStream)
    for (; i < count && ((reinterpret_cast<uintptr_t>(row0 + 2 * i) | reinterpret_cast<uintptr_t>(row1 + 2 * i)) & 15);
         ++i)
      row0[2 * i] = row0[2 * i + 1] = row1[2 * i] = row1[2 * i + 1] = from[i];
  const bool aligned = ((reinterpret_cast<uintptr_t>(row0 + 2 * i) | reinterpret_cast<uintptr_t>(row1 + 2 * i)) & 15) == 0;
  auto put = [aligned](uint32_t* at, __m128i v) {
    if (kStream && aligned) _mm_stream_si128(reinterpret_cast<__m128i*>(at), v);
    else _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
  };
  for (; i + 4 <= count; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i lo = _mm_unpacklo_epi32(v, v), hi = _mm_unpackhi_epi32(v, v);
    put(row0 + 2 * i, lo);
    put(row0 + 2 * i + 4, hi);
    put(row1 + 2 * i, lo);
    put(row1 + 2 * i + 4, hi);
  }
#endif
  for (; i < count; ++i) row0[2 * i] = row0[2 * i + 1] = row1[2 * i] = row1[2 * i + 1] = from[i];
}

// The key bits of the target columns [from, to) of one mask word (64 w onwards), each source
// pixel giving `scale` of them.
uint64_t blockKeyBits(const uint32_t* source, int scale, int word, int from, int to) {
#if defined(__SSE2__)
  if (scale == 2 && to - from == 64) {
    // Four pixels' key bits from one compare, each bit doubled by a table of the sixteen.
    static constexpr uint8_t kDoubled[16] = {0x00, 0x03, 0x0C, 0x0F, 0x30, 0x33, 0x3C, 0x3F,
                                             0xC0, 0xC3, 0xCC, 0xCF, 0xF0, 0xF3, 0xFC, 0xFF};
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF), key = _mm_set1_epi32(0x00FF00FF);
    const uint32_t* in = source + from / 2;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i));
      const int four = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(v, rgb), key)));
      bits |= uint64_t(kDoubled[four]) << (8 * i);
    }
    return bits;
  }
#endif
  const uint64_t block = scale == 64 ? ~uint64_t(0) : (uint64_t(1) << scale) - 1;
  uint64_t bits = 0;
  for (int t = from; t < to; t += scale)
    if (isKeyColour(source[t / scale])) bits |= block << (t - 64 * word);
  return bits;
}
}  // namespace

void scaleRectUp(const Image& source, Image& target, int scale, int x0, int y0, int x1, int y1) {
  if (!clipScaled(source, target, scale, x0, y0, x1, y1)) return;
  const int blockWidth = (x1 - x0) * scale;
  const bool streamed = int64_t(x1 - x0) * (y1 - y0) * scale * scale >= kStreamedPixels;
  for (int y = y0; y < y1; ++y) {
    const uint32_t* from = source.row(y);
    uint32_t* first = target.row(y * scale) + x0 * scale;
    if (scale == 2) {
      if (streamed) doubleRow<true>(from + x0, first, target.row(y * 2 + 1) + x0 * 2, x1 - x0);
      else doubleRow<false>(from + x0, first, target.row(y * 2 + 1) + x0 * 2, x1 - x0);
      continue;
    }
    for (int x = x0; x < x1; ++x) std::fill_n(first + (x - x0) * scale, scale, from[x]);
    // The other rows of the blocks are copies of the first.
    for (int k = 1; k < scale; ++k) std::copy_n(first, blockWidth, target.row(y * scale + k) + x0 * scale);
  }
#if defined(__SSE2__)
  if (streamed) _mm_sfence();  // the streamed lines are in memory before the present
#endif
}

bool scaleRectUpKeyed(const Image& source, Image& target, int scale, int x0, int y0, int x1, int y1, KeyMask& mask,
                      bool& maskChanged) {
  if (scale < 1 || 64 % scale != 0 || mask.width != target.width || mask.height != target.height) return false;
  if (!clipScaled(source, target, scale, x0, y0, x1, y1)) return true;
  scaleRectUp(source, target, scale, x0, y0, x1, y1);
  const int t0 = x0 * scale, t1 = x1 * scale;
  const int firstWord = t0 / 64, lastWord = (t1 - 1) / 64;
  uint64_t changed = 0;
  for (int y = y0; y < y1; ++y) {
    const uint32_t* from = source.row(y);
    for (int w = firstWord; w <= lastWord; ++w) {
      const int a = std::max(t0, 64 * w), b = std::min(t1, 64 * w + 64);
      const uint64_t part = (b - a == 64 ? ~uint64_t(0) : (uint64_t(1) << (b - a)) - 1) << (a - 64 * w);
      const uint64_t bits = blockKeyBits(from, scale, w, a, b);
      for (int k = 0; k < scale; ++k)
        changed |= setBits(mask.bits[size_t(y * scale + k) * size_t(mask.wordsPerRow) + size_t(w)], part, bits);
    }
  }
  if (changed) maskChanged = true;
  return true;
}
