#include "platform/key_mask.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool fitMask(const Image& frame, KeyMask& mask) {
  if (mask.width == frame.width && mask.height == frame.height && !mask.bits.empty()) return false;
  mask.width = frame.width;
  mask.height = frame.height;
  mask.wordsPerRow = (frame.width + 63) / 64;
  mask.bits.assign(size_t(mask.wordsPerRow) * size_t(std::max(frame.height, 0)), 0);
  return true;
}

// The key bits of 64 pixels, copying them on the way when asked.
template <bool kCopy>
inline uint64_t keyBits64(const uint32_t* in, uint32_t* out) {
#if defined(__SSE2__)
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
  const __m128i key = _mm_set1_epi32(0x00FF00FF);
  uint64_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i));
    if constexpr (kCopy) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), v);
    const __m128i eq = _mm_cmpeq_epi32(_mm_and_si128(v, rgb), key);
    bits |= uint64_t(unsigned(_mm_movemask_ps(_mm_castsi128_ps(eq)))) << (4 * i);
  }
  return bits;
#else
  uint64_t bits = 0;
  for (int i = 0; i < 64; ++i) {
    const uint32_t c = in[i];
    if constexpr (kCopy) out[i] = c;
    bits |= uint64_t(isKeyColour(c)) << i;
  }
  return bits;
#endif
}

template <bool kCopy>
bool scanFrame(const Image& frame, uint8_t* target, int targetPitch, KeyMask& mask) {
  bool changed = fitMask(frame, mask);
  const int full = frame.width / 64, rest = frame.width % 64;
  for (int y = 0; y < frame.height; ++y) {
    const uint32_t* in = frame.row(y);
    uint32_t* out = nullptr;
    if constexpr (kCopy) out = reinterpret_cast<uint32_t*>(target + intptr_t(y) * targetPitch);
    uint64_t* words = mask.bits.data() + size_t(y) * size_t(mask.wordsPerRow);
    uint64_t diff = 0;
    for (int w = 0; w < full; ++w) {
      uint64_t b;
      if constexpr (kCopy) b = keyBits64<true>(in + 64 * w, out + 64 * w);
      else b = keyBits64<false>(in + 64 * w, nullptr);
      diff |= b ^ words[w];
      words[w] = b;
    }
    if (rest) {
      uint64_t b = 0;
      for (int i = 0; i < rest; ++i) {
        const uint32_t c = in[64 * full + i];
        if constexpr (kCopy) out[64 * full + i] = c;
        b |= uint64_t(isKeyColour(c)) << i;
      }
      diff |= b ^ words[full];
      words[full] = b;
    }
    if (diff) changed = true;
  }
  return changed;
}

// One row's pixels x0..x1 (copied on the way when asked) into the mask words of the row.
// Gives the bits that changed. A word the part covers only in part is still tested whole
// (reading its other pixels is harmless; only the part's bits are kept and only the part is
// copied), so a rectangle that does not start on a word costs no pixel-by-pixel loop.
template <bool kCopy>
uint64_t scanRowPart(const uint32_t* in, uint32_t* out, uint64_t* words, int x0, int x1, int width) {
  uint64_t diff = 0;
  for (int x = x0; x < x1;) {
    const int w = x >> 6, start = w * 64, end = std::min(x1, start + 64);
    uint64_t bits = 0, part = ~uint64_t(0);
    if (x == start && end == start + 64) {
      if constexpr (kCopy) bits = keyBits64<true>(in + x, out + x);
      else bits = keyBits64<false>(in + x, nullptr);
    } else {
      part = (end - x == 64 ? ~uint64_t(0) : (uint64_t(1) << (end - x)) - 1) << (x - start);
      if (start + 64 <= width) {
        bits = keyBits64<false>(in + start, nullptr) & part;
        if constexpr (kCopy) std::memcpy(out + x, in + x, size_t(end - x) * 4);
      } else {
        for (int i = x; i < end; ++i) {
          const uint32_t c = in[i];
          if constexpr (kCopy) out[i] = c;
          bits |= uint64_t(isKeyColour(c)) << (i - start);
        }
      }
    }
    const uint64_t fresh = (words[w] & ~part) | bits;
    diff |= fresh ^ words[w];
    words[w] = fresh;
    x = end;
  }
  return diff;
}

template <bool kCopy>
bool scanRects(const Image& frame, const Damage& damage, uint8_t* target, int targetPitch, KeyMask& mask) {
  // A mask made afresh knows nothing of the parts outside the rectangles.
  bool changed = false;
  if (fitMask(frame, mask)) {
    scanFrame<false>(frame, nullptr, 0, mask);
    changed = true;
  }
  Damage clipped = damage;
  clipped.clipTo(frame.width, frame.height);
  for (const DamageRect& r : clipped.rects) {
    for (int y = r.y0; y < r.y1; ++y) {
      uint32_t* out = nullptr;
      if constexpr (kCopy) out = reinterpret_cast<uint32_t*>(target + intptr_t(y) * targetPitch);
      uint64_t* words = mask.bits.data() + size_t(y) * size_t(mask.wordsPerRow);
      if (scanRowPart<kCopy>(frame.row(y), out, words, r.x0, r.x1, frame.width)) changed = true;
    }
  }
  return changed;
}

// First position at or after `from` whose bit is `keyBit`; `width` when there is none.
int findBit(const uint64_t* words, int wordCount, int from, int width, bool keyBit) {
  if (from >= width) return width;
  int w = from >> 6;
  uint64_t cur = (keyBit ? words[w] : ~words[w]) & (~uint64_t(0) << (from & 63));
  for (;;) {
    if (cur) return std::min(w * 64 + std::countr_zero(cur), width);
    if (++w >= wordCount) return width;
    cur = keyBit ? words[w] : ~words[w];
  }
}

}  // namespace

bool copyFrameUpdatingMask(const Image& frame, void* target, int targetPitch, KeyMask& mask) {
  return scanFrame<true>(frame, static_cast<uint8_t*>(target), targetPitch, mask);
}

bool updateKeyMask(const Image& frame, KeyMask& mask) { return scanFrame<false>(frame, nullptr, 0, mask); }

bool copyRectsUpdatingMask(const Image& frame, const Damage& damage, void* target, int targetPitch, KeyMask& mask) {
  return scanRects<true>(frame, damage, static_cast<uint8_t*>(target), targetPitch, mask);
}

bool updateKeyMaskInRects(const Image& frame, const Damage& damage, KeyMask& mask) {
  return scanRects<false>(frame, damage, nullptr, 0, mask);
}

std::vector<ShapeRect> shapeRectangles(const KeyMask& mask) {
  std::vector<ShapeRect> rects;
  const size_t rowBytes = size_t(mask.wordsPerRow) * sizeof(uint64_t);
  auto rowOf = [&](int y) { return mask.bits.data() + size_t(y) * size_t(mask.wordsPerRow); };
  int y = 0;
  while (y < mask.height) {
    const uint64_t* row = rowOf(y);
    int end = y + 1;
    while (end < mask.height && std::memcmp(rowOf(end), row, rowBytes) == 0) ++end;
    int x = 0;
    for (;;) {
      const int start = findBit(row, mask.wordsPerRow, x, mask.width, false);
      if (start >= mask.width) break;
      x = findBit(row, mask.wordsPerRow, start, mask.width, true);
      rects.push_back({start, y, x - start, end - y});
    }
    y = end;
  }
  return rects;
}
