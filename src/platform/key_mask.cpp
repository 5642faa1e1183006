#include "platform/key_mask.h"

#include "platform/key_mask_words.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

bool fitMask(const Image& frame, KeyMask& mask) {
  if (mask.width == frame.width && mask.height == frame.height && !mask.bits.empty()) return false;
  mask.width = frame.width;
  mask.height = frame.height;
  mask.wordsPerRow = (frame.width + 63) / 64;
  mask.bits.assign(size_t(mask.wordsPerRow) * size_t(std::max(frame.height, 0)), 0);
  return true;
}

// The key bits of the `count` (< 64) pixels from `in`, copying them on the way when asked.
template <bool kCopy>
uint64_t keyBitsFew(const uint32_t* in, uint32_t* out, int count) {
  uint64_t bits = 0;
  for (int i = 0; i < count; ++i) {
    const uint32_t c = in[i];
    if constexpr (kCopy) out[i] = c;
    bits |= uint64_t(isKeyColour(c)) << i;
  }
  return bits;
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
    uint64_t diff = scanKeyWords(in, out, words, full);
    if (rest) {
      const uint64_t b = keyBitsFew<kCopy>(in + 64 * full, kCopy ? out + 64 * full : nullptr, rest);
      diff |= b ^ words[full];
      words[full] = b;
    }
    if (diff) changed = true;
  }
  return changed;
}

// One row's pixels x0..x1 (copied on the way when asked) into the mask words of the row.
// Gives the bits that changed. The words the part covers whole go in one run. The ends of
// a part that has whole words are tested as the 64 pixels inside the part that reach them,
// which are being read anyway (and copying them twice is harmless). A part narrower than
// that tests the word it lies in whole where the row has all its pixels (only the part's
// bits are kept, only the part is copied), so no end costs a pixel-by-pixel loop.
template <bool kCopy>
uint64_t scanRowPart(const uint32_t* in, uint32_t* out, uint64_t* words, int x0, int x1, int width) {
  if (x0 >= x1) return 0;
  auto lowBits = [](int n) { return n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1; };
  // The key bits of the 64 pixels from `from`.
  auto bits64 = [&](int from, bool copy) {
    uint64_t b = 0;
    scanKeyWords(in + from, kCopy && copy ? out + from : nullptr, &b, 1);
    return b;
  };
  const int firstWhole = (x0 + 63) & ~63, endWhole = x1 & ~63;
  if (firstWhole >= endWhole) {
    // No whole word: one or two partial ones.
    uint64_t diff = 0;
    for (int from = x0; from < x1;) {
      const int w = from >> 6, start = w * 64, to = std::min(x1, start + 64);
      const uint64_t part = lowBits(to - from) << (from - start);
      uint64_t bits;
      if (start + 64 <= width) {
        bits = bits64(start, false) & part;
        if constexpr (kCopy) std::memcpy(out + from, in + from, size_t(to - from) * 4);
      } else {
        bits = keyBitsFew<kCopy>(in + from, kCopy ? out + from : nullptr, to - from) << (from - start);
      }
      diff |= setBits(words[w], part, bits);
      from = to;
    }
    return diff;
  }
  uint64_t diff = 0;
  if (x0 < firstWhole) {
    const int w = x0 >> 6, shift = x0 - w * 64;
    diff |= setBits(words[w], lowBits(firstWhole - x0) << shift, bits64(x0, true) << shift);
  }
  diff |= scanKeyWords(in + firstWhole, kCopy ? out + firstWhole : nullptr, words + (firstWhole >> 6),
                       (endWhole - firstWhole) >> 6);
  if (endWhole < x1) {
    const int n = x1 - endWhole;
    diff |= setBits(words[endWhole >> 6], lowBits(n), bits64(x1 - 64, true) >> (64 - n));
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

bool keyedCopyUpdatingMask(const uint32_t* in, uint32_t* out, int count, uint32_t under, KeyMask& mask, int x, int y) {
  return keyedOverRow(in, out, count, under, mask.bits.data() + size_t(y) * size_t(mask.wordsPerRow), x) != 0;
}

bool clearKeyMaskIn(KeyMask& mask, const DamageRect& r) {
  const DamageRect c = intersect(r, {0, 0, mask.width, mask.height});
  if (c.empty()) return false;
  // The bits of word w that lie in the rectangle's columns.
  auto partOf = [&c](int w) {
    const int from = std::max(c.x0 - w * 64, 0), to = std::min(c.x1 - w * 64, 64);
    return (to - from == 64 ? ~uint64_t(0) : ((uint64_t(1) << (to - from)) - 1)) << from;
  };
  const int first = c.x0 / 64, last = (c.x1 - 1) / 64;
  const uint64_t firstPart = partOf(first), lastPart = partOf(last);
  uint64_t changed = 0;
  for (int y = c.y0; y < c.y1; ++y) {
    uint64_t* words = mask.bits.data() + size_t(y) * size_t(mask.wordsPerRow);
    if (first == last) {
      changed |= words[first] & firstPart;
      words[first] &= ~firstPart;
      continue;
    }
    changed |= (words[first] & firstPart) | (words[last] & lastPart);
    words[first] &= ~firstPart;
    words[last] &= ~lastPart;
    // The words between are wholly inside.
    for (int w = first + 1; w < last; ++w) changed |= words[w];
    std::fill(words + first + 1, words + last, uint64_t(0));
  }
  return changed != 0;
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
