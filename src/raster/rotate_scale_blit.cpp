#include "raster/rotate_scale_blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/screen.h"
#include "raster/blend.h"
#include "raster/texel_steps.h"

namespace {

using namespace texel_steps;

struct Corner {
  float x, y, u, v;
  int32_t row;  // y as an integer, for comparing with the scanline
};

struct Walker {
  int corner;  // the corner it walks towards
  int direction;
  float x, u, v, dx, du, dv;
};

void moveOn(Walker& w, const Corner* c) {
  int stand = w.corner;
  int next = (stand + w.direction) & 3;
  for (int skipped = 0; skipped < 3 && c[next].row == c[stand].row; ++skipped) {
    stand = next;
    next = (next + w.direction) & 3;
  }
  const float dy = c[next].y - c[stand].y;
  w.x = c[stand].x;
  w.u = c[stand].u;
  w.v = c[stand].v;
  if (dy != 0.0f) {
    w.dx = (c[next].x - c[stand].x) / dy;
    w.du = (c[next].u - c[stand].u) / dy;
    w.dv = (c[next].v - c[stand].v) / dy;
  } else {
    w.dx = w.du = w.dv = 0.0f;
  }
  w.corner = next;
}

struct Texture {
  const uint8_t* pixels;
  intptr_t pitch;
  int32_t uMax, vMax;
  const uint32_t* row(int32_t v) const { return reinterpret_cast<const uint32_t*>(pixels + v * pitch); }
};

// Texel and per-column steps of one span: whole texels plus hundred-thousandths.
struct SpanSteps {
  int32_t u, v, uStep, uFrac, vStep, vFrac;
  int32_t uAcc = 0, vAcc = 0;  // fractions already gathered (a span begun past its start)
};

// What one call needs besides the geometry: the blend set-up, and what spans of the same
// shape can share. An unturned picture gives every row the same column-to-texel sequence,
// so it is worked out once; and a row that samples the same texel row as the row above,
// and was copied whole there, is that row again.
struct BlitContext {
  Texture tex;
  bool blend = false, keyed = false;
  uint8_t alphaOf[256] = {};             // sA * alpha / 255, rounded
  ConstantOpaqueBlend opaqueBlend{255};  // the weight of an opaque source pixel, one at a time
  OpaqueWeights opaqueWeights{255};      // the same, four at a time

  std::vector<int32_t> columns;  // texel column of each span column
  struct Run {
    int32_t start, length;
  };
  std::vector<Run> runs;  // the columns as runs of neighbouring texels, when they are long
  int32_t columnsU = -1, columnsStep = 0, columnsFrac = 0, columnsCount = -1, columnsAcc = 0;
  int64_t columnsVersion = 0;

  struct {
    bool valid = false;
    int32_t y = 0, v = 0, x0 = 0;
    int64_t columnsVersion = -1;
  } copiedRow;

  // The texels of one span gathered in column order, kept while the next row samples the same.
  std::vector<uint32_t> gathered;
  int32_t gatheredV = -1;
  int64_t gatheredVersion = -1;

  const uint32_t* gather(int32_t v, int32_t count) {
    if (v != gatheredV || gatheredVersion != columnsVersion) {
      gathered.resize(static_cast<size_t>(count));
      const uint32_t* src = tex.row(v);
      for (int32_t i = 0; i < count; ++i) gathered[i] = src[columns[i]];
      gatheredV = v;
      gatheredVersion = columnsVersion;
    }
    return gathered.data();
  }

  // What the texels of row v that the current columns reach are: all opaque, some or all of
  // the key colour. Found once per row.
  enum : uint8_t { kKnown = 1, kOpaque = 2, kSomeKey = 4, kAllKey = 8 };
  std::vector<uint8_t> rowOpaque;
  int64_t rowOpaqueVersion = -1;

  const int32_t* columnsFor(const SpanSteps& st, int32_t count) {
    if (st.u != columnsU || st.uStep != columnsStep || st.uFrac != columnsFrac || count != columnsCount ||
        st.uAcc != columnsAcc) {
      columns.resize(static_cast<size_t>(count));
      int32_t u = st.u, acc = st.uAcc;
      for (int32_t i = 0; i < count; ++i) {
        columns[i] = u;
        u = stepTexel(u, st.uStep, st.uFrac, acc, tex.uMax);
      }
      columnsU = st.u, columnsStep = st.uStep, columnsFrac = st.uFrac, columnsCount = count, columnsAcc = st.uAcc;
      ++columnsVersion;
      // Runs of neighbouring texels (a scale near 1) are copied as whole rows; worth it only
      // when the runs are long.
      runs.clear();
      for (int32_t i = 0; i < count && runs.size() * 16 <= size_t(count);) {
        int32_t end = i + 1;
        while (end < count && columns[end] == columns[end - 1] + 1) ++end;
        runs.push_back({i, end - i});
        i = end;
      }
      if (runs.size() * 16 > size_t(count)) runs.clear();
    }
    return columns.data();
  }

  // The columns run monotonically, so the texels reached lie between the first and the last.
  uint8_t rowKind(int32_t v) {
    if (rowOpaqueVersion != columnsVersion) {
      rowOpaque.assign(static_cast<size_t>(tex.vMax) + 1, 0);
      rowOpaqueVersion = columnsVersion;
    }
    uint8_t& known = rowOpaque[static_cast<size_t>(v)];
    if (known == 0) {
      const int32_t lo = std::min(columns.front(), columns.back()), hi = std::max(columns.front(), columns.back());
      const uint32_t* r = tex.row(v);
      uint32_t all = 0xFFFFFFFFu;
      int32_t keys = 0;
      for (int32_t u = lo; u <= hi; ++u) {
        all &= r[u];
        keys += (r[u] & 0x00FFFFFFu) == 0x00FF00FFu;
      }
      known = kKnown | ((all >> 24) == 255 ? kOpaque : 0) | (keys ? kSomeKey : 0) | (keys == hi - lo + 1 ? kAllKey : 0);
    }
    return known;
  }
  bool reachesOnlyOpaque(int32_t v) { return rowKind(v) & kOpaque; }
  // Then a keyed copy replaces every pixel, as a plain copy does.
  bool reachesOnlyOpaqueKeyless(int32_t v) { return (rowKind(v) & (kOpaque | kSomeKey)) == kOpaque; }
  // Then a keyed copy leaves every pixel as it is.
  bool reachesOnlyKey(int32_t v) { return rowKind(v) & kAllKey; }
};

// The combine rule for one pixel; key test, then the global alpha, then the source's own.
template <bool Blend, bool Keyed>
inline void combine(uint32_t s, uint32_t& d, const BlitContext& ctx) {
  if (Keyed && (s & 0x00FFFFFFu) == 0x00FF00FFu) return;
  const uint32_t sA = s >> 24;
  if constexpr (Blend) {
    if (sA == 255 && (d >> 24) == 255) {
      d = ctx.opaqueBlend.apply(s, d);
    } else {
      const uint32_t a = ctx.alphaOf[sA];
      if (a != 0) d = overAny(s, d, a);
    }
  } else {
    if (sA == 255)
      d = s;
    else if (sA != 0)
      d = overAny(s, d, sA);
  }
}

// Four blended pixels at once when source and target are all opaque (and none is keyed out),
// the common case of a drawing shown at reduced opacity; otherwise one by one.
template <bool Keyed>
inline void blend4(const uint32_t* s, uint32_t* d, const BlitContext& ctx) {
#if defined(__SSE2__)
  const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  const __m128i opaque = _mm_cmpeq_epi32(_mm_srli_epi32(_mm_and_si128(sv, dv), 24), _mm_set1_epi32(0xFF));
  bool together = _mm_movemask_epi8(opaque) == 0xFFFF;
  if (Keyed && together) {
    const __m128i key = _mm_cmpeq_epi32(_mm_and_si128(sv, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi32(0x00FF00FF));
    together = _mm_movemask_epi8(key) == 0;
  }
  if (together) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), overOpaque4(sv, dv, ctx.opaqueWeights));
    return;
  }
#else
  bool together = ((s[0] & s[1] & s[2] & s[3] & d[0] & d[1] & d[2] & d[3]) >> 24) == 255;
  if (Keyed && together) {
    for (int k = 0; k < 4; ++k) together = together && (s[k] & 0x00FFFFFFu) != 0x00FF00FFu;
  }
  if (together) {
    overOpaque4(s, d, ctx.opaqueWeights);
    return;
  }
#endif
  for (int k = 0; k < 4; ++k) combine<true, Keyed>(s[k], d[k], ctx);
}

// Blends a run of source pixels already in column order.
template <bool Keyed>
void blendRun(uint32_t* dst, int32_t count, const uint32_t* src, const BlitContext& ctx) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) blend4<Keyed>(src + i, dst + i, ctx);
  for (; i < count; ++i) combine<true, Keyed>(src[i], dst[i], ctx);
}

// A span along one texel row at global alpha 255 with key transparency.
// A magnified picture gives runs of columns on one texel: each run is judged once, skipped
// when key-coloured, filled when opaque.
void drawKeyedSpanOnRow(uint32_t* dst, int32_t count, const uint32_t* src, const int32_t* columns,
                        const BlitContext& ctx) {
  for (int32_t i = 0; i < count;) {
    const int32_t texel = columns[i];
    int32_t end = i + 1;
    while (end < count && columns[end] == texel) ++end;
    const uint32_t s = src[texel];
    if ((s & 0x00FFFFFFu) != 0x00FF00FFu) {
      if ((s >> 24) == 255) std::fill(dst + i, dst + end, s);
      else
        for (int32_t k = i; k < end; ++k) combine<false, true>(s, dst[k], ctx);
    }
    i = end;
  }
}

// At global alpha 255, a texel row with see-through pixels: each pixel by its own alpha.
void copySpanOnRow(uint32_t* dst, int32_t count, const uint32_t* src, const int32_t* columns) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t s = src[columns[i]];
    const uint32_t sA = s >> 24;
    if (sA == 255)
      dst[i] = s;
    else if (sA != 0)
      dst[i] = overAny(s, dst[i], sA);
  }
}

// A span that crosses texel rows (a turned picture): u and v both step per column.
template <bool Blend, bool Keyed>
void drawSpanAcross(uint32_t* dst, int32_t count, SpanSteps st, const BlitContext& ctx) {
  int32_t u = st.u, v = st.v, uAcc = st.uAcc, vAcc = st.vAcc;
  auto fetch = [&] {
    const uint32_t s = ctx.tex.row(v)[u];
    u = stepTexel(u, st.uStep, st.uFrac, uAcc, ctx.tex.uMax);
    v = stepTexel(v, st.vStep, st.vFrac, vAcc, ctx.tex.vMax);
    return s;
  };
  int32_t i = 0;
  if constexpr (Blend) {
    for (; i + 4 <= count; i += 4) {
      uint32_t s[4];
      for (uint32_t& p : s) p = fetch();
      blend4<Keyed>(s, dst + i, ctx);
    }
  }
  for (; i < count; ++i) combine<Blend, Keyed>(fetch(), dst[i], ctx);
}

template <bool Blend, bool Keyed>
void drawSpan(Image& target, int32_t y, int32_t x0, int32_t count, const SpanSteps& st, BlitContext& ctx) {
  uint32_t* dst = target.row(y) + x0;
  if (st.vStep != 0 || st.vFrac != 0) {
    drawSpanAcross<Blend, Keyed>(dst, count, st, ctx);
    return;
  }
  const int32_t* columns = ctx.columnsFor(st, count);
  const uint32_t* src = ctx.tex.row(st.v);
  if constexpr (Blend) {
    blendRun<Keyed>(dst, count, ctx.gather(st.v, count), ctx);
  } else {
    auto& prev = ctx.copiedRow;
    const bool replacesAll = Keyed ? ctx.reachesOnlyOpaqueKeyless(st.v) : ctx.reachesOnlyOpaque(st.v);
    if (!replacesAll) {
      if (Keyed && ctx.reachesOnlyKey(st.v)) {
        prev.valid = false;
        return;
      }
      if constexpr (Keyed) drawKeyedSpanOnRow(dst, count, src, columns, ctx);
      else copySpanOnRow(dst, count, src, columns);
      prev.valid = false;
      return;
    }
    if (prev.valid && prev.y == y - 1 && prev.v == st.v && prev.x0 == x0 && prev.columnsVersion == ctx.columnsVersion) {
      std::memcpy(dst, target.row(y - 1) + x0, static_cast<size_t>(count) * 4);
    } else if (!ctx.runs.empty()) {
      for (const BlitContext::Run& r : ctx.runs)
        std::memcpy(dst + r.start, src + columns[r.start], static_cast<size_t>(r.length) * 4);
    } else {
      for (int32_t i = 0; i < count; ++i) dst[i] = src[columns[i]];
    }
    prev.valid = true;
    prev.y = y, prev.v = st.v, prev.x0 = x0, prev.columnsVersion = ctx.columnsVersion;
  }
}

using SpanFn = void (*)(Image&, int32_t, int32_t, int32_t, const SpanSteps&, BlitContext&);

SpanFn chooseSpan(bool blend, bool keyed) {
  if (blend) return keyed ? drawSpan<true, true> : drawSpan<true, false>;
  return keyed ? drawSpan<false, true> : drawSpan<false, false>;
}

void drawRow(Image& target, int32_t y, const Walker& left, const Walker& right, SpanFn span, BlitContext& ctx,
             int32_t clipX0, int32_t clipX1) {
  const float width = static_cast<float>(target.width);
  float xStart = std::nearbyint(left.x + 0.5f);
  float xEnd = std::nearbyint(right.x - 0.5f);
  if (xStart >= width || xEnd < 0.0f || xStart == xEnd) return;
  const float du = (right.u - left.u) / (xEnd - xStart);
  const float dv = (right.v - left.v) / (xEnd - xStart);
  SpanSteps st;
  if (xStart < 0.0f) {
    st.u = texel(std::fabs(xStart) * du + left.u, ctx.tex.uMax);
    st.v = texel(std::fabs(xStart) * dv + left.v, ctx.tex.vMax);
    xStart = 0.0f;
  } else {
    st.u = texel(left.u, ctx.tex.uMax);
    st.v = texel(left.v, ctx.tex.vMax);
  }
  if (xEnd > width) xEnd = width;
  if (xEnd <= xStart) return;
  splitStep(du, st.uStep, st.uFrac);
  splitStep(dv, st.vStep, st.vFrac);
  int32_t x0 = static_cast<int32_t>(xStart);
  const int32_t x1 = std::min(static_cast<int32_t>(xEnd), clipX1);
  if (x0 < clipX0) {
    const int64_t k = clipX0 - x0;
    st.u = advanceTexel(st.u, st.uStep, st.uFrac, k, ctx.tex.uMax, st.uAcc);
    st.v = advanceTexel(st.v, st.vStep, st.vFrac, k, ctx.tex.vMax, st.vAcc);
    x0 = clipX0;
  }
  if (x1 <= x0) return;
  span(target, y, x0, x1 - x0, st, ctx);
}

void step(Walker& w) {
  w.x += w.dx;
  w.u += w.du;
  w.v += w.dv;
}

// The picture's four corners on the target, with the texel each one stands for; false when
// there is nothing to draw (a turn that is no number, corners beyond any float position).
bool placeCorners(Corner (&c)[4], int32_t centreX, int32_t centreY, int32_t sourceWidth, int32_t sourceHeight,
                  float scaleX, float scaleY, float angle, bool flipX, bool flipY, float& minX, float& maxX,
                  float& minY, float& maxY) {
  // A NaN scale fails the comparison and is treated like any other unusable scale.
  if (!(scaleX >= 0.001f)) scaleX = 0.001f;
  if (!(scaleY >= 0.001f)) scaleY = 0.001f;

  const float w = static_cast<float>(sourceWidth);
  const float h = static_cast<float>(sourceHeight);
  const float halfW = w / 2.0f * scaleX;
  const float halfH = h / 2.0f * scaleY;
  c[0] = {-halfW, -halfH, 0.0f, 0.0f, 0};
  c[1] = {+halfW, -halfH, w - 1.0f, 0.0f, 0};
  c[2] = {+halfW, +halfH, w - 1.0f, h - 1.0f, 0};
  c[3] = {-halfW, +halfH, 0.0f, h - 1.0f, 0};
  if (flipX) {
    std::swap(c[0].u, c[1].u);
    std::swap(c[2].u, c[3].u);
  }
  if (flipY) {
    std::swap(c[0].v, c[3].v);
    std::swap(c[1].v, c[2].v);
  }

  if (angle != 0.0f) {
    if (!std::isfinite(angle)) return false;
    constexpr double kTurn = 2.0 * std::numbers::pi;
    double theta = static_cast<double>(angle) * (std::numbers::pi / 180.0);
    // Whole turns off first, so a huge angle cannot keep the loops below busy.
    if (std::fabs(theta) > 64.0 * kTurn) theta = std::fmod(theta, kTurn);
    while (theta < 0.0) theta += kTurn;
    while (theta >= kTurn) theta -= kTurn;
    const double cs = std::cos(theta), sn = std::sin(theta);
    for (Corner& k : c) {
      const double x = k.x, y = k.y;
      k.x = static_cast<float>(x * cs - y * sn);
      k.y = static_cast<float>(x * sn + y * cs);
    }
  }

  for (int i = 0; i < 4; ++i) {
    Corner& k = c[i];
    k.x = std::floor(k.x + static_cast<float>(centreX));
    k.y = std::floor(k.y + static_cast<float>(centreY));
    if (!(std::fabs(k.x) <= kMaxPosition && std::fabs(k.y) <= kMaxPosition)) return false;
    k.row = static_cast<int32_t>(k.y);
    minX = i == 0 ? k.x : std::min(minX, k.x);
    maxX = i == 0 ? k.x : std::max(maxX, k.x);
    minY = i == 0 ? k.y : std::min(minY, k.y);
    maxY = i == 0 ? k.y : std::max(maxY, k.y);
  }
  return true;
}

}  // namespace

void rotateScaleBlit(Image* target, int32_t centreX, int32_t centreY, const Image* source, float scaleX,
                     float scaleY, float angle, bool flipX, bool flipY, bool keyTransparent, int32_t alpha) {
  const Image* dst = target ? target : screenImage();
  if (!dst) return;
  rotateScaleBlitClipped(target, {0, 0, dst->width, dst->height}, centreX, centreY, source, scaleX, scaleY, angle,
                         flipX, flipY, keyTransparent, alpha);
}

void rotateScaleBlitClipped(Image* target, const DamageRect& clipRect, int32_t centreX, int32_t centreY,
                            const Image* source, float scaleX, float scaleY, float angle, bool flipX, bool flipY,
                            bool keyTransparent, int32_t alpha) {
  Image* dst = target ? target : screenImage();
  if (!dst || !dst->pixels || !source || !source->pixels) return;
  if (dst->width < 4 || dst->height < 4 || source->width < 2 || source->height < 2) return;
  alpha = std::clamp(alpha, 0, 255);
  if (alpha == 0) return;

  Corner c[4];
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  if (!placeCorners(c, centreX, centreY, source->width, source->height, scaleX, scaleY, angle, flipX, flipY, minX, maxX,
                    minY, maxY))
    return;
  const float targetW = static_cast<float>(dst->width), targetH = static_cast<float>(dst->height);
  if (minY == maxY || minY >= targetH || maxY < 0.0f) return;
  if (minX == maxX || minX >= targetW || maxX < 0.0f) return;
  int top = 0;
  while (c[top].y != minY) ++top;

  BlitContext ctx;
  ctx.tex = {reinterpret_cast<const uint8_t*>(source->pixels), source->pitch, source->width - 1, source->height - 1};
  ctx.blend = alpha != 255;
  ctx.keyed = keyTransparent;
  if (ctx.blend) {
    for (int sA = 0; sA < 256; ++sA) ctx.alphaOf[sA] = static_cast<uint8_t>(std::nearbyint(sA * alpha / 255.0));
    ctx.opaqueBlend = ConstantOpaqueBlend(ctx.alphaOf[255]);
    ctx.opaqueWeights = OpaqueWeights(ctx.alphaOf[255]);
  }
  const SpanFn span = chooseSpan(ctx.blend, ctx.keyed);

  const DamageRect clip = intersect(clipRect, {0, 0, dst->width, dst->height});
  if (clip.empty()) return;
  const bool toScreen = dst == screenImage();
  if (toScreen) {
    giveBackScreenParts();
    lockScreen();
  }
  Walker left{top, -1, 0, 0, 0, 0, 0, 0};
  Walker right{top, +1, 0, 0, 0, 0, 0, 0};
  const int32_t yEnd = std::min(static_cast<int32_t>(maxY), clip.y1);
  for (int32_t y = static_cast<int32_t>(minY); y < yEnd; ++y) {
    if (c[left.corner].row == y) moveOn(left, c);
    if (c[right.corner].row == y) moveOn(right, c);
    if (y >= clip.y0) drawRow(*dst, y, left, right, span, ctx, clip.x0, clip.x1);
    step(left);
    step(right);
  }
  if (toScreen) {
    touchScreen();
    unlockScreen();
  }
}

DamageRect rotateScaleBlitReach(int32_t centreX, int32_t centreY, int32_t sourceWidth, int32_t sourceHeight,
                                float scaleX, float scaleY, float angle, bool flipX, bool flipY,
                                const DamageRect& sourcePart) {
  const DamageRect part = intersect(sourcePart, {0, 0, sourceWidth, sourceHeight});
  if (part.empty() || sourceWidth < 2 || sourceHeight < 2) return {};
  Corner c[4];
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  if (!placeCorners(c, centreX, centreY, sourceWidth, sourceHeight, scaleX, scaleY, angle, flipX, flipY, minX, maxX,
                    minY, maxY))
    return {};
  // Texture coordinates run linearly from corner 0 along the edges to corners 1 (u) and 3 (v).
  const double ux = (double(c[1].x) - c[0].x) / (double(c[1].u) - c[0].u), uy = (double(c[1].y) - c[0].y) / (double(c[1].u) - c[0].u);
  const double vx = (double(c[3].x) - c[0].x) / (double(c[3].v) - c[0].v), vy = (double(c[3].y) - c[0].y) / (double(c[3].v) - c[0].v);
  // A span starts on the whole texel below its exact start, so a texel can show up to one
  // texel on; the fixed-point steps and the floored corners add a little more.
  const double u0 = part.x0 - 0.5, u1 = part.x1 + 1.5, v0 = part.y0 - 0.5, v1 = part.y1 + 1.5;
  double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
  for (const double u : {u0, u1})
    for (const double v : {v0, v1}) {
      const double x = c[0].x + (u - c[0].u) * ux + (v - c[0].v) * vx;
      const double y = c[0].y + (u - c[0].u) * uy + (v - c[0].v) * vy;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  // Never beyond the picture's own box.
  x0 = std::max(x0, double(minX)), x1 = std::min(x1, double(maxX)), y0 = std::max(y0, double(minY)), y1 = std::min(y1, double(maxY));
  const double margin = 3.0 + 1e-3 * ((maxX - minX) + (maxY - minY));
  auto clampInt = [](double v) { return static_cast<int>(std::clamp(v, -2e9, 2e9)); };
  return {clampInt(std::floor(x0 - margin)), clampInt(std::floor(y0 - margin)), clampInt(std::ceil(x1 + margin) + 1),
          clampInt(std::ceil(y1 + margin) + 1)};
}
