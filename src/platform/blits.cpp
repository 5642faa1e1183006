#include <algorithm>
#include <cstring>

#include "platform/draw.h"
#include "platform/draw_internal.h"
#include "platform/key_mask.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define ROTOPIX_BLITS_WIDE 1
#endif

namespace {
// The part of the source that lands inside the target, in source coordinates.
struct BlitArea {
  int sx = 0, sy = 0, tx = 0, ty = 0, width = 0, height = 0;
};

bool blitArea(const Image* target, const Image* source, int x, int y, BlitArea& a) {
  if (!drawable(target) || !drawable(source)) return false;
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t(x) + source->width, target->width);
  const int64_t bottom = std::min<int64_t>(int64_t(y) + source->height, target->height);
  if (left >= right || top >= bottom) return false;
  a.tx = int(left);
  a.ty = int(top);
  a.sx = int(left - x);
  a.sy = int(top - y);
  a.width = int(right - left);
  a.height = int(bottom - top);
  return true;
}

// Drawing an Image onto itself reads pixels the same blit has already written; a copy of the
// source keeps the result what it would be from a separate Image.
struct SourceGuard {
  const Image* source;
  Image* owned = nullptr;
  SourceGuard(const Image* target, const Image* s) : source(s) {
    if (target == s) source = owned = copyImage(s);
  }
  ~SourceGuard() { destroyImage(owned); }
};

// d + ((s - d) * a >> 8) equals (d * (256 - a) + s * a) >> 8, whose terms are never negative
// and stay below 2^16 per channel, so two channels at a time share one 32-bit product.
inline uint32_t blendPixel(uint32_t s, uint32_t d, uint32_t a) {
  const uint32_t keep = 256 - a;
  const uint32_t redBlue = (((d & 0x00FF00FFu) * keep + (s & 0x00FF00FFu) * a) >> 8) & 0x00FF00FFu;
  const uint32_t alphaGreen = (((d >> 8) & 0x00FF00FFu) * keep + ((s >> 8) & 0x00FF00FFu) * a) & 0xFF00FF00u;
  return alphaGreen | redBlue;
}

// Each target pixel under the source becomes pixel(source pixel, target pixel). The rule is
// inlined into the row loop, which keeps the loop vectorised.
template <class PixelRule>
void blitPixels(Image* target, const Image* source, int x, int y, PixelRule pixel) {
  BlitArea a;
  if (!blitArea(target, source, x, y, a)) return;
  SourceGuard guard(target, source);
  if (!guard.source) return;
  for (int row = 0; row < a.height; ++row) {
    const uint32_t* s = guard.source->row(a.sy + row) + a.sx;
    uint32_t* d = target->row(a.ty + row) + a.tx;
    for (int i = 0; i < a.width; ++i) d[i] = pixel(s[i], d[i]);
  }
  markDrawn(target);
}
// A keyed row: key-coloured source pixels leave the target's pixel (or put `under` there).
template <bool kOver>
void keyedRow(uint32_t* d, const uint32_t* s, int n, uint32_t under) {
  for (int i = 0; i < n; ++i) d[i] = isKeyColour(s[i]) ? (kOver ? under : d[i]) : s[i];
}

#if ROTOPIX_BLITS_WIDE
// The compositor's keyed copies of the panels are most of its work: eight pixels a step and
// one blend where the processor has AVX2.
template <bool kOver>
[[gnu::target("avx2")]] void keyedRowWide(uint32_t* d, const uint32_t* s, int n, uint32_t under) {
  const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF), key = _mm256_set1_epi32(0x00FF00FF);
  const __m256i fill = _mm256_set1_epi32(int(under));
  // In place (a panel drawing in the frame) a keyed copy changes nothing, and one over
  // `under` changes only the key pixels.
  if (!kOver && s == d) return;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i keyed = _mm256_cmpeq_epi32(_mm256_and_si256(v, rgb), key);
    if (s == d && _mm256_testz_si256(keyed, keyed)) continue;
    const __m256i other = kOver ? fill : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_blendv_epi8(v, other, keyed));
  }
  keyedRow<kOver>(d + i, s + i, n - i, under);
}
bool wideBlits() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}
#endif

template <bool kOver>
void blitKeyedRows(Image* target, const Image* source, int x, int y, uint32_t under) {
  BlitArea a;
  if (!blitArea(target, source, x, y, a)) return;
  SourceGuard guard(target, source);
  if (!guard.source) return;
  auto row = keyedRow<kOver>;
#if ROTOPIX_BLITS_WIDE
  if (wideBlits()) row = keyedRowWide<kOver>;
#endif
  for (int r = 0; r < a.height; ++r) row(target->row(a.ty + r) + a.tx, guard.source->row(a.sy + r) + a.sx, a.width, under);
  markDrawn(target);
}
}  // namespace

void blitCopy(Image* target, const Image* source, int x, int y) {
  BlitArea a;
  if (!blitArea(target, source, x, y, a)) return;
  const size_t bytes = size_t(a.width) * 4;
  // Whole rows of equal pitch form one block, and one large copy beats a copy per row.
  if (a.width == target->width && a.width == source->width && target->pitch == source->pitch &&
      target->pitch == int(bytes)) {
    std::memmove(target->row(a.ty), source->row(a.sy), bytes * size_t(a.height));
    markDrawn(target);
    return;
  }
  // Rows in the order that never overwrites a source row before it is read (same Image).
  if (target == source && a.ty > a.sy) {
    for (int row = a.height - 1; row >= 0; --row)
      std::memmove(target->row(a.ty + row) + a.tx, source->row(a.sy + row) + a.sx, bytes);
  } else {
    for (int row = 0; row < a.height; ++row)
      std::memmove(target->row(a.ty + row) + a.tx, source->row(a.sy + row) + a.sx, bytes);
  }
  markDrawn(target);
}

void blitKeyed(Image* target, const Image* source, int x, int y) { blitKeyedRows<false>(target, source, x, y, 0); }

void blitKeyedOver(Image* target, const Image* source, int x, int y, uint32_t under) {
  blitKeyedRows<true>(target, source, x, y, under);
}

bool blitKeyedOverUpdatingMask(Image* target, const Image* source, int x, int y, uint32_t under, KeyMask& mask,
                               int maskX, int maskY) {
  BlitArea a;
  if (!blitArea(target, source, x, y, a)) return false;
  SourceGuard guard(target, source);
  if (!guard.source) return false;
  bool changed = false;
  for (int r = 0; r < a.height; ++r)
    changed |= keyedCopyUpdatingMask(guard.source->row(a.sy + r) + a.sx, target->row(a.ty + r) + a.tx, a.width, under,
                                     mask, maskX + a.tx, maskY + a.ty + r);
  markDrawn(target);
  return changed;
}

void blitAlpha(Image* target, const Image* source, int x, int y) {
  // Alpha 0 gives d back; no branch keeps it vectorised.
  blitPixels(target, source, x, y, [](uint32_t s, uint32_t d) { return blendPixel(s, d, s >> 24); });
}
