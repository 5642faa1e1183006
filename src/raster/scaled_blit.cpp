#include "raster/scaled_blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/draw.h"
#include "platform/picture_pixels.h"
#include "platform/screen.h"
#include "raster/blend.h"
#include "raster/rotate_scale_blit.h"
#include "raster/texel_steps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define ROTOPIX_STEP2_WIDE 1
#endif

namespace {

using namespace texel_steps;

// A stretch of span columns whose texels follow one rule.
struct Segment {
  enum Kind : uint8_t { Repeat, Step1, Step2, Gather } kind;
  int32_t at, count, texel;  // first column, how many, first texel
};

// Runs of at least this many columns are worth a rule of their own.
constexpr int32_t kMinStepRun = 4;

std::vector<Segment> planColumns(const std::vector<int32_t>& col) {
  std::vector<Segment> plan;
  const int32_t n = static_cast<int32_t>(col.size());
  int32_t i = 0;
  while (i < n) {
    int32_t j = i + 1;
    while (j < n && col[j] == col[i]) ++j;
    if (j - i > 1) {
      plan.push_back({Segment::Repeat, i, j - i, col[i]});
      i = j;
      continue;
    }
    if (j < n && (col[j] - col[i] == 1 || col[j] - col[i] == 2)) {
      const int32_t d = col[j] - col[i];
      while (j + 1 < n && col[j + 1] - col[j] == d) ++j;
      if (j - i + 1 >= kMinStepRun) {
        plan.push_back({d == 1 ? Segment::Step1 : Segment::Step2, i, j - i + 1, col[i]});
        i = j + 1;
        continue;
      }
    }
    if (!plan.empty() && plan.back().kind == Segment::Gather && plan.back().at + plan.back().count == i)
      ++plan.back().count;
    else
      plan.push_back({Segment::Gather, i, 1, col[i]});
    ++i;
  }
  return plan;
}

#if defined(__SSE2__)
// settledPixel on four pixels.
inline __m128i settled4(__m128i v) {
  v = _mm_or_si128(v, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  const __m128i key = _mm_cmpeq_epi32(v, _mm_set1_epi32(static_cast<int>(0xFFFF00FFu)));
  return _mm_xor_si128(v, _mm_and_si128(key, _mm_set1_epi32(0x00010000)));
}
#endif

#if ROTOPIX_STEP2_WIDE
// Every second texel, eight at a time (a picture shown at half size is most of a new
// reference's drawing); with Settle through the picture mapping. Gives how many it took.
template <bool Settle>
[[gnu::target("avx2")]] int32_t everySecondWide(uint32_t* o, const uint32_t* from, int32_t count, int32_t room) {
  int32_t k = 0;
  for (; k + 8 <= count && 2 * k + 16 <= room; k += 8) {
    const __m256 a = _mm256_loadu_ps(reinterpret_cast<const float*>(from + 2 * k));
    const __m256 b = _mm256_loadu_ps(reinterpret_cast<const float*>(from + 2 * k + 8));
    // a0 a2 b0 b2 | a4 a6 b4 b6, then the middle quarters swapped into order.
    const __m256 even = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    __m256i v = _mm256_castpd_si256(_mm256_permute4x64_pd(_mm256_castps_pd(even), _MM_SHUFFLE(3, 1, 2, 0)));
    if (Settle) {
      v = _mm256_or_si256(v, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
      const __m256i key = _mm256_cmpeq_epi32(v, _mm256_set1_epi32(static_cast<int>(0xFFFF00FFu)));
      v = _mm256_xor_si256(v, _mm256_and_si256(key, _mm256_set1_epi32(0x00010000)));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + k), v);
  }
  return k;
}
bool step2Wide() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}
#endif

// The span's texels of one texel row, in column order, into out (the whole span); with
// Settle, each through the picture mapping on the way.
template <bool Settle>
void gatherRow(uint32_t* out, const uint32_t* src, int32_t srcWidth, const std::vector<Segment>& plan,
               const std::vector<int32_t>& col) {
  const int32_t n = static_cast<int32_t>(col.size());
  auto take = [](uint32_t p) { return Settle ? settledPixel(p) : p; };
  for (const Segment& s : plan) {
    uint32_t* o = out + s.at;
    switch (s.kind) {
      case Segment::Repeat: {
        const uint32_t p = take(src[s.texel]);
        int32_t k = 0;
#if defined(__SSE2__)
        const __m128i v = _mm_set1_epi32(static_cast<int>(p));
        // A short run may write past its end: the columns there belong to later segments,
        // which are written after it.
        for (; k < s.count && s.at + k + 4 <= n; k += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), v);
#endif
        for (; k < s.count; ++k) o[k] = p;
        break;
      }
      case Segment::Step1:
        if (Settle) copyPictureRow(o, src + s.texel, s.count);
        else std::memcpy(o, src + s.texel, size_t(s.count) * 4);
        break;
      case Segment::Step2: {
        const uint32_t* from = src + s.texel;
        int32_t k = 0;
#if ROTOPIX_STEP2_WIDE
        if (step2Wide()) k = everySecondWide<Settle>(o, from, s.count, srcWidth - s.texel);
#endif
#if defined(__SSE2__)
        for (; k + 4 <= s.count && s.texel + 2 * k + 8 <= srcWidth; k += 4) {
          const __m128 a = _mm_loadu_ps(reinterpret_cast<const float*>(from + 2 * k));
          const __m128 b = _mm_loadu_ps(reinterpret_cast<const float*>(from + 2 * k + 4));
          __m128i v = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
          if (Settle) v = settled4(v);
          _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), v);
        }
#endif
        for (; k < s.count; ++k) o[k] = take(from[2 * k]);
        break;
      }
      case Segment::Gather:
        for (int32_t k = 0; k < s.count; ++k) o[k] = take(src[col[size_t(s.at + k)]]);
        break;
    }
  }
}

// First index in [from, end) whose pixel's alpha is (Shown) or is not (!Shown) above 0.
template <bool Shown>
int32_t nextWhere(const uint32_t* row, int32_t from, int32_t end) {
  int32_t i = from;
#if defined(__SSE2__)
  const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  // Sixteen at a time while none of them ends the run (long runs are the common case).
  for (; i + 16 <= end; i += 16) {
    const __m128i* p = reinterpret_cast<const __m128i*>(row + i);
    const __m128i a0 = _mm_loadu_si128(p), a1 = _mm_loadu_si128(p + 1);
    const __m128i a2 = _mm_loadu_si128(p + 2), a3 = _mm_loadu_si128(p + 3);
    bool passes;
    if (Shown) {
      const __m128i any = _mm_and_si128(_mm_or_si128(_mm_or_si128(a0, a1), _mm_or_si128(a2, a3)), alphaBits);
      passes = _mm_movemask_epi8(_mm_cmpeq_epi32(any, zero)) == 0xFFFF;
    } else {
      auto shown = [&](__m128i v) { return _mm_cmpeq_epi32(_mm_and_si128(v, alphaBits), zero); };
      const __m128i hidden = _mm_or_si128(_mm_or_si128(shown(a0), shown(a1)), _mm_or_si128(shown(a2), shown(a3)));
      passes = _mm_movemask_epi8(hidden) == 0;
    }
    if (!passes) break;
  }
  for (; i + 4 <= end; i += 4) {
    const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)), alphaBits);
    int hidden = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, zero)));
    const int hit = Shown ? (~hidden & 0xF) : hidden;
    if (hit) return i + __builtin_ctz(static_cast<unsigned>(hit));
  }
#endif
  while (i < end && ((row[i] >> 24) != 0) != Shown) ++i;
  return i;
}

// Alpha 255 throughout.
bool allOpaque(const uint32_t* row, int32_t count) {
  int32_t i = 0;
  uint32_t all = 0xFFFFFFFFu;
#if defined(__SSE2__)
  __m128i acc = _mm_set1_epi32(-1);
  for (; i + 16 <= count; i += 16) {
    const __m128i* p = reinterpret_cast<const __m128i*>(row + i);
    acc = _mm_and_si128(acc, _mm_and_si128(_mm_and_si128(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                                           _mm_and_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3))));
  }
  const __m128i alphas = _mm_srli_epi32(acc, 24);
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_set1_epi32(0xFF))) != 0xFFFF) return false;
#endif
  for (; i < count; ++i) all &= row[i];
  return (all >> 24) == 255;
}

struct Combine {
  bool blend = false, keyed = false;
  uint8_t alphaOf[256] = {};  // sA * alpha / 255, rounded
  OpaqueWeights weights{255};
};

// One pixel as the general blit combines it: key test, the global alpha, the source's own.
inline void combinePixel(uint32_t s, uint32_t& d, const Combine& c) {
  if (c.keyed && (s & 0x00FFFFFFu) == 0x00FF00FFu) return;
  const uint32_t sA = s >> 24;
  if (c.blend) {
    const uint32_t a = c.alphaOf[sA];
    if (a != 0) d = overAny(s, d, a);
  } else if (sA == 255) {
    d = s;
  } else if (sA != 0) {
    d = overAny(s, d, sA);
  }
}

void combineRun(uint32_t* d, const uint32_t* s, int32_t count, const Combine& c) {
  int32_t i = 0;
#if defined(__SSE2__)
  if (c.blend) {
    // Four opaque pixels onto four opaque ones (none keyed out): the common case of paint
    // shown at reduced opacity over the reference.
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF), key = _mm_set1_epi32(0x00FF00FF);
    for (; i + 4 <= count; i += 4) {
      const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      const __m128i opaque = _mm_cmpeq_epi32(_mm_srli_epi32(_mm_and_si128(sv, dv), 24), _mm_set1_epi32(0xFF));
      bool together = _mm_movemask_epi8(opaque) == 0xFFFF;
      if (c.keyed && together) together = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, rgb), key)) == 0;
      if (together) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), overOpaque4(sv, dv, c.weights));
      } else {
        for (int k = 0; k < 4; ++k) combinePixel(s[i + k], d[i + k], c);
      }
    }
  }
#endif
  for (; i < count; ++i) combinePixel(s[i], d[i], c);
}

// Draws as the general blit does within clip (which lies inside the target) and gives the
// rectangle of the rows and columns it dealt with; with `under`, each pixel there is drawn
// as if that colour had been filled in first.
DamageRect drawUnturned(Image& dst, const DamageRect& clip, int32_t centreX, int32_t centreY, const Image* source,
                        float scaleX, float scaleY, bool flipX, bool flipY, bool keyTransparent, int32_t alpha,
                        const uint32_t* under, bool capture) {
  if (clip.empty() || !source || !source->pixels) return {};
  if (dst.width < 4 || dst.height < 4 || source->width < 2 || source->height < 2) return {};
  alpha = std::clamp(alpha, 0, 255);
  if (alpha == 0) return {};
  if (!(scaleX >= 0.001f)) scaleX = 0.001f;
  if (!(scaleY >= 0.001f)) scaleY = 0.001f;

  // The corners as the general blit places them; unturned, the left and right edges stand
  // still and both walk down the texel rows alike.
  const float w = static_cast<float>(source->width), h = static_cast<float>(source->height);
  const float halfW = w / 2.0f * scaleX, halfH = h / 2.0f * scaleY;
  float leftU = 0.0f, rightU = w - 1.0f, topV = 0.0f, bottomV = h - 1.0f;
  if (flipX) std::swap(leftU, rightU);
  if (flipY) std::swap(topV, bottomV);
  const float leftX = std::floor(-halfW + static_cast<float>(centreX));
  const float rightX = std::floor(+halfW + static_cast<float>(centreX));
  const float topY = std::floor(-halfH + static_cast<float>(centreY));
  const float bottomY = std::floor(+halfH + static_cast<float>(centreY));
  for (float p : {leftX, rightX, topY, bottomY})
    if (!(std::fabs(p) <= kMaxPosition)) return {};
  const float targetW = static_cast<float>(dst.width), targetH = static_cast<float>(dst.height);
  if (topY == bottomY || topY >= targetH || bottomY < 0.0f) return {};
  if (leftX == rightX || leftX >= targetW || rightX < 0.0f) return {};

  // One span for every row.
  float xStart = std::nearbyint(leftX + 0.5f);
  float xEnd = std::nearbyint(rightX - 0.5f);
  if (xStart >= targetW || xEnd < 0.0f || xStart == xEnd) return {};
  const float du = (rightU - leftU) / (xEnd - xStart);
  const int32_t uMax = source->width - 1, vMax = source->height - 1;
  int32_t u;
  if (xStart < 0.0f) {
    u = texel(std::fabs(xStart) * du + leftU, uMax);
    xStart = 0.0f;
  } else {
    u = texel(leftU, uMax);
  }
  if (xEnd > targetW) xEnd = targetW;
  if (xEnd <= xStart) return {};
  int32_t uStep, uFrac, uAcc = 0;
  splitStep(du, uStep, uFrac);
  int32_t x0 = static_cast<int32_t>(xStart);
  const int32_t x1 = std::min(static_cast<int32_t>(xEnd), clip.x1);
  if (x0 < clip.x0) {
    u = advanceTexel(u, uStep, uFrac, clip.x0 - x0, uMax, uAcc);
    x0 = clip.x0;
  }
  if (x1 <= x0) return {};
  const int32_t count = x1 - x0;
  std::vector<int32_t> col(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    col[size_t(i)] = u;
    u = stepTexel(u, uStep, uFrac, uAcc, uMax);
  }
  const bool rising = col.front() <= col.back();
  const int32_t lo = std::min(col.front(), col.back()), hi = std::max(col.front(), col.back());
  const std::vector<Segment> plan = planColumns(col);

  Combine c;
  c.blend = alpha != 255;
  c.keyed = keyTransparent;
  if (c.blend) {
    for (int sA = 0; sA < 256; ++sA) c.alphaOf[sA] = static_cast<uint8_t>(std::nearbyint(sA * alpha / 255.0));
    c.weights = OpaqueWeights(c.alphaOf[255]);
  }
  // A settled capture holds no key colour, so keying it changes nothing.
  const bool plainCopy = !c.blend && (!c.keyed || capture);

  // The columns that take texels lo + a .. lo + b - 1 (they run one way, so they are one stretch).
  auto columnsOf = [&](int32_t a, int32_t b) {
    const int32_t ta = lo + a, tb = lo + b;
    int32_t i0, i1;
    if (rising) {
      i0 = int32_t(std::partition_point(col.begin(), col.end(), [&](int32_t t) { return t < ta; }) - col.begin());
      i1 = int32_t(std::partition_point(col.begin(), col.end(), [&](int32_t t) { return t < tb; }) - col.begin());
    } else {
      i0 = int32_t(std::partition_point(col.begin(), col.end(), [&](int32_t t) { return t >= tb; }) - col.begin());
      i1 = int32_t(std::partition_point(col.begin(), col.end(), [&](int32_t t) { return t >= ta; }) - col.begin());
    }
    return std::pair{i0, i1};
  };

  std::vector<uint32_t> gathered(static_cast<size_t>(count));
  int32_t gatheredV = -1;
  int32_t copiedV = -1;  // the texel row last copied whole (gathered, and opaque throughout)
  const float dy = bottomY - topY;
  const float dv = (bottomV - topV) / dy;
  float v = topV;
  const int32_t yEnd = std::min(static_cast<int32_t>(bottomY), clip.y1);
  for (int32_t y = static_cast<int32_t>(topY); y < yEnd; ++y, v += dv) {
    if (y < clip.y0) continue;
    const int32_t tv = texel(v, vMax);
    const uint32_t* src = source->row(tv);
    uint32_t* out = dst.row(y) + x0;
    if (capture) {
      // Settled, the row is opaque throughout: nothing to scan for, every column drawn.
      if (plainCopy) {
        // Straight into the target, settled on the way; a row of the same texels again is
        // a copy of the one above.
        if (tv == copiedV) std::memcpy(out, dst.row(y - 1) + x0, size_t(count) * 4);
        else gatherRow<true>(out, src, source->width, plan, col);
        copiedV = tv;
        continue;
      }
      if (tv != gatheredV) {
        gatherRow<true>(gathered.data(), src, source->width, plan, col);
        gatheredV = tv;
      }
      if (under) std::fill_n(out, count, *under);
      combineRun(out, gathered.data(), count, c);
      continue;
    }
    if (plainCopy && tv == copiedV) {
      std::memcpy(out, gathered.data(), size_t(count) * 4);
      continue;
    }
    // Runs of texels that can change the target, in texel order from lo.
    const uint32_t* reach = src + lo;
    const int32_t reachCount = hi - lo + 1;
    int32_t a = nextWhere<true>(reach, 0, reachCount);
    if (a == reachCount) {
      if (under) std::fill_n(out, count, *under);
      continue;
    }
    if (tv != gatheredV) {
      gatherRow<false>(gathered.data(), src, source->width, plan, col);
      gatheredV = tv;
    }
    if (plainCopy && allOpaque(gathered.data(), count)) {
      std::memcpy(out, gathered.data(), size_t(count) * 4);
      copiedV = tv;
      continue;
    }
    copiedV = -1;
    if (under) std::fill_n(out, count, *under);
    int32_t b = nextWhere<false>(reach, a, reachCount);
    for (;;) {
      const auto [i0, i1] = columnsOf(a, b);
      if (i1 > i0) combineRun(out + i0, gathered.data() + i0, i1 - i0, c);
      if (b == reachCount) break;
      a = nextWhere<true>(reach, b, reachCount);
      if (a == reachCount) break;
      b = nextWhere<false>(reach, a, reachCount);
    }
  }
  return {x0, std::max(static_cast<int32_t>(topY), clip.y0), x1, yEnd};
}

void fillRect(Image& image, const DamageRect& r, uint32_t colour) {
  for (int32_t y = r.y0; y < r.y1; ++y) std::fill_n(image.row(y) + r.x0, r.x1 - r.x0, colour);
}

}  // namespace

void scaleBlitClipped(Image* target, const DamageRect& clipRect, int32_t centreX, int32_t centreY,
                      const Image* source, float scaleX, float scaleY, bool flipX, bool flipY, bool keyTransparent,
                      int32_t alpha, const uint32_t* under, SourceReading reading) {
  const bool capture = reading == SourceReading::AsCapture;
  if (!target && capture) {
    // The general blit cannot settle what it reads: the screen's own Image, drawn as any other.
    Image* shown = screenImage();
    if (!shown) return;
    giveBackScreenParts();
    lockScreen();
    touchScreen();
    scaleBlitClipped(shown, clipRect, centreX, centreY, source, scaleX, scaleY, flipX, flipY, keyTransparent, alpha,
                     under, reading);
    unlockScreen();
    return;
  }
  if (!target) {
    if (under) fillBox(target, clipRect.x0, clipRect.y0, clipRect.x1 - 1, clipRect.y1 - 1, *under);
    rotateScaleBlitClipped(target, clipRect, centreX, centreY, source, scaleX, scaleY, 0.0f, flipX, flipY,
                           keyTransparent, alpha);
    return;
  }
  if (!target->pixels) return;
  const DamageRect clip = intersect(clipRect, {0, 0, target->width, target->height});
  DamageRect drawn = drawUnturned(*target, clip, centreX, centreY, source, scaleX, scaleY, flipX, flipY,
                                  keyTransparent, alpha, under, capture);
  if (!under || clip.empty()) return;
  // The rest of the clip: the bands above and below what was drawn, and beside it.
  if (drawn.empty()) drawn = {clip.x0, clip.y0, clip.x0, clip.y0};
  fillRect(*target, {clip.x0, clip.y0, clip.x1, drawn.y0}, *under);
  fillRect(*target, {clip.x0, drawn.y1, clip.x1, clip.y1}, *under);
  fillRect(*target, {clip.x0, drawn.y0, drawn.x0, drawn.y1}, *under);
  fillRect(*target, {drawn.x1, drawn.y0, clip.x1, drawn.y1}, *under);
}
