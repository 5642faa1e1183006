#include "raster/rotate_scale_blit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/screen.h"
#include "raster/blend.h"

namespace {

struct Corner {
  float x, y, u, v;
  int32_t row;  // y as an integer, for comparing with the scanline
};

struct Walker {
  int corner;  // the corner it walks towards
  int direction;
  float x, u, v, dx, du, dv;
};

// Corners this far out are past anything a float can place to the pixel; such a picture
// is refused rather than walked row by row.
constexpr float kMaxPosition = 16777216.0f;
// Steps beyond any texture width behave the same after clamping; bounding them keeps the
// integer conversion defined.
constexpr float kMaxStep = 1048576.0f;
constexpr int32_t kFracUnit = 100000;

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

struct SpanSteps {
  int32_t u, v, uStep, uFrac, vStep, vFrac;
};

enum class Mode { Opaque, Blend };

// One span, specialised so the common cases carry no tests they do not need.
// Opaque: the global alpha is 255 and the source's own alpha decides.
// Blend: the effective alpha comes from the table of sA * alpha / 255.
template <Mode M, bool Keyed, bool SameRow>
void drawSpan(uint32_t* dst, int32_t count, const Texture& tex, SpanSteps st, const uint8_t* alphaOf) {
  int32_t u = st.u, v = st.v, uAcc = 0, vAcc = 0;
  const uint32_t* src = tex.row(v);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t s = src[u];
    if (!Keyed || (s & 0x00FFFFFFu) != 0x00FF00FFu) {
      const uint32_t sA = s >> 24;
      if constexpr (M == Mode::Opaque) {
        if (sA == 255)
          dst[i] = s;
        else if (sA != 0)
          dst[i] = overAny(s, dst[i], sA);
      } else {
        const uint32_t a = alphaOf[sA];
        if (a != 0) dst[i] = overAny(s, dst[i], a);
      }
    }
    u += st.uStep;
    uAcc += st.uFrac;
    if (uAcc >= kFracUnit) {
      ++u;
      uAcc -= kFracUnit;
    }
    u = std::clamp(u, 0, tex.uMax);
    if constexpr (!SameRow) {
      v += st.vStep;
      vAcc += st.vFrac;
      if (vAcc >= kFracUnit) {
        ++v;
        vAcc -= kFracUnit;
      }
      v = std::clamp(v, 0, tex.vMax);
      src = tex.row(v);
    }
  }
}

template <Mode M, bool Keyed>
void drawSpanRows(uint32_t* dst, int32_t count, const Texture& tex, const SpanSteps& st, const uint8_t* alphaOf) {
  if (st.vStep == 0 && st.vFrac == 0)
    drawSpan<M, Keyed, true>(dst, count, tex, st, alphaOf);
  else
    drawSpan<M, Keyed, false>(dst, count, tex, st, alphaOf);
}

using SpanFn = void (*)(uint32_t*, int32_t, const Texture&, const SpanSteps&, const uint8_t*);

SpanFn chooseSpan(bool blend, bool keyed) {
  if (blend) return keyed ? drawSpanRows<Mode::Blend, true> : drawSpanRows<Mode::Blend, false>;
  return keyed ? drawSpanRows<Mode::Opaque, true> : drawSpanRows<Mode::Opaque, false>;
}

// Splits a per-column step into whole texels and hundred-thousandths.
void splitStep(float d, int32_t& whole, int32_t& frac) {
  d = std::clamp(d, -kMaxStep, kMaxStep);
  const float w = std::floor(d);
  whole = static_cast<int32_t>(w);
  frac = static_cast<int32_t>(std::nearbyint((d - w) * static_cast<float>(kFracUnit)));
}

int32_t texel(float t, int32_t max) {
  const float f = std::floor(t);
  if (!(f > 0.0f)) return 0;
  if (f >= static_cast<float>(max)) return max;
  return static_cast<int32_t>(f);
}

void drawRow(Image& target, int32_t y, const Walker& left, const Walker& right, const Texture& tex, SpanFn span,
             const uint8_t* alphaOf) {
  const float width = static_cast<float>(target.width);
  float xStart = std::nearbyint(left.x + 0.5f);
  float xEnd = std::nearbyint(right.x - 0.5f);
  if (xStart >= width || xEnd < 0.0f || xStart == xEnd) return;
  const float du = (right.u - left.u) / (xEnd - xStart);
  const float dv = (right.v - left.v) / (xEnd - xStart);
  SpanSteps st;
  if (xStart < 0.0f) {
    st.u = texel(std::fabs(xStart) * du + left.u, tex.uMax);
    st.v = texel(std::fabs(xStart) * dv + left.v, tex.vMax);
    xStart = 0.0f;
  } else {
    st.u = texel(left.u, tex.uMax);
    st.v = texel(left.v, tex.vMax);
  }
  if (xEnd > width) xEnd = width;
  if (xEnd <= xStart) return;
  splitStep(du, st.uStep, st.uFrac);
  splitStep(dv, st.vStep, st.vFrac);
  const int32_t x0 = static_cast<int32_t>(xStart);
  span(target.row(y) + x0, static_cast<int32_t>(xEnd) - x0, tex, st, alphaOf);
}

void step(Walker& w) {
  w.x += w.dx;
  w.u += w.du;
  w.v += w.dv;
}

}  // namespace

void rotateScaleBlit(Image* target, int32_t centreX, int32_t centreY, const Image* source, float scaleX,
                     float scaleY, float angle, bool flipX, bool flipY, bool keyTransparent, int32_t alpha) {
  Image* dst = target ? target : screenImage();
  if (!dst || !dst->pixels || !source || !source->pixels) return;
  if (dst->width < 4 || dst->height < 4 || source->width < 2 || source->height < 2) return;
  alpha = std::clamp(alpha, 0, 255);
  if (alpha == 0) return;

  // A NaN scale fails the comparison and is treated like any other unusable scale.
  if (!(scaleX >= 0.001f)) scaleX = 0.001f;
  if (!(scaleY >= 0.001f)) scaleY = 0.001f;

  const float w = static_cast<float>(source->width);
  const float h = static_cast<float>(source->height);
  const float halfW = w / 2.0f * scaleX;
  const float halfH = h / 2.0f * scaleY;
  Corner c[4] = {
      {-halfW, -halfH, 0.0f, 0.0f, 0},
      {+halfW, -halfH, w - 1.0f, 0.0f, 0},
      {+halfW, +halfH, w - 1.0f, h - 1.0f, 0},
      {-halfW, +halfH, 0.0f, h - 1.0f, 0},
  };
  if (flipX) {
    std::swap(c[0].u, c[1].u);
    std::swap(c[2].u, c[3].u);
  }
  if (flipY) {
    std::swap(c[0].v, c[3].v);
    std::swap(c[1].v, c[2].v);
  }

  if (angle != 0.0f) {
    if (!std::isfinite(angle)) return;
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

  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    Corner& k = c[i];
    k.x = std::floor(k.x + static_cast<float>(centreX));
    k.y = std::floor(k.y + static_cast<float>(centreY));
    if (!(std::fabs(k.x) <= kMaxPosition && std::fabs(k.y) <= kMaxPosition)) return;
    k.row = static_cast<int32_t>(k.y);
    minX = i == 0 ? k.x : std::min(minX, k.x);
    maxX = i == 0 ? k.x : std::max(maxX, k.x);
    minY = i == 0 ? k.y : std::min(minY, k.y);
    maxY = i == 0 ? k.y : std::max(maxY, k.y);
  }
  const float targetW = static_cast<float>(dst->width), targetH = static_cast<float>(dst->height);
  if (minY == maxY || minY >= targetH || maxY < 0.0f) return;
  if (minX == maxX || minX >= targetW || maxX < 0.0f) return;
  int top = 0;
  while (c[top].y != minY) ++top;

  uint8_t alphaOf[256];
  const bool blend = alpha != 255;
  if (blend) {
    for (int sA = 0; sA < 256; ++sA) alphaOf[sA] = static_cast<uint8_t>(std::nearbyint(sA * alpha / 255.0));
  }
  const Texture tex{reinterpret_cast<const uint8_t*>(source->pixels), source->pitch, source->width - 1,
                    source->height - 1};
  const SpanFn span = chooseSpan(blend, keyTransparent);

  const bool toScreen = dst == screenImage();
  if (toScreen) lockScreen();
  Walker left{top, -1, 0, 0, 0, 0, 0, 0};
  Walker right{top, +1, 0, 0, 0, 0, 0, 0};
  const int32_t yEnd = std::min(static_cast<int32_t>(maxY), dst->height);
  for (int32_t y = static_cast<int32_t>(minY); y < yEnd; ++y) {
    if (c[left.corner].row == y) moveOn(left, c);
    if (c[right.corner].row == y) moveOn(right, c);
    if (y >= 0) drawRow(*dst, y, left, right, tex, span, alphaOf);
    step(left);
    step(right);
  }
  if (toScreen) {
    touchScreen();
    unlockScreen();
  }
}
