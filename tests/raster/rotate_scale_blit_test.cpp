/*
 * Pins down rotateScaleBlit in two ways: by pixel values worked out by hand for small pictures,
 * and by bit-for-bit comparison with referenceBlit, a slow scanline rasteriser kept here.
 * coordinateSource writes each texel's position into its colour, so rowU and columnV can read back
 * which texel landed where, while drawnBox takes whatever differs from kBackdrop as drawn. Further
 * random tests hold the clipped blit to the whole one and check that the reported reach contains
 * the pixels that changed. The last test passes a null target, which stands for the screen, and
 * counts presents on a scripted backend.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "platform/screen.h"
#include "platform/scripted/scripted_backend.h"
#include "raster/rotate_scale_blit.h"
#include "raster_test_util.h"

namespace {

// Its red is 0x0A, while coordinateSource leaves red at 0 for sources up to 256 wide, so a texel
// from such a source cannot pass for backdrop.
constexpr uint32_t kBackdrop = 0xFF0A0B0C;

// A plain, slow rendition of the same rasteriser: per-pixel float interpolation of nothing,
// every step written out, blending by the textbook division. The fast routine must agree to the bit.
void referenceBlit(Image* target, int32_t cx, int32_t cy, const Image* source, float scaleX, float scaleY, float angle,
                   bool flipX, bool flipY, bool keyed, int32_t alpha) {
  if (!target || !source || target->width < 4 || target->height < 4 || source->width < 2 || source->height < 2)
    return;
  // The comparison is negated so that NaN, for which every comparison is false, also ends up at
  // the minimum.
  if (!(scaleX >= 0.001f)) scaleX = 0.001f;
  if (!(scaleY >= 0.001f)) scaleY = 0.001f;
  const int sw = source->width, sh = source->height;
  // Corners go top left, top right, bottom right, bottom left about the centre: index + 1 walks
  // clockwise, index - 1 the other way. Texture coordinates end at sw - 1 and sh - 1, so a 10-wide
  // source over 10 columns advances 0.9 a column.
  float px[4] = {-(sw / 2.0f) * scaleX, +(sw / 2.0f) * scaleX, +(sw / 2.0f) * scaleX, -(sw / 2.0f) * scaleX};
  float py[4] = {-(sh / 2.0f) * scaleY, -(sh / 2.0f) * scaleY, +(sh / 2.0f) * scaleY, +(sh / 2.0f) * scaleY};
  float tu[4] = {0, float(sw - 1), float(sw - 1), 0};
  float tv[4] = {0, 0, float(sh - 1), float(sh - 1)};
  // Mirroring swaps texture coordinates and leaves the corners where they are, so the winding
  // holds and the left and right edge walks below need no special case.
  if (flipX) std::swap(tu[0], tu[1]), std::swap(tu[2], tu[3]);
  if (flipY) std::swap(tv[0], tv[3]), std::swap(tv[1], tv[2]);
  if (angle != 0) {
    // Whole turns are taken off one at a time, so the angle has to be finite and moderate; the
    // callers here stay within 725 degrees.
    double t = angle * (std::numbers::pi / 180.0);
    while (t < 0) t += 2 * std::numbers::pi;
    while (t >= 2 * std::numbers::pi) t -= 2 * std::numbers::pi;
    for (int i = 0; i < 4; ++i) {
      const double x = px[i], y = py[i];
      px[i] = float(x * std::cos(t) - y * std::sin(t));
      py[i] = float(x * std::sin(t) + y * std::cos(t));
    }
  }
  // Corners become whole numbers here. The exact float comparisons further down, such as py[top]
  // != minY and py[e.corner] != y, depend on it.
  for (int i = 0; i < 4; ++i) px[i] = std::floor(px[i] + float(cx)), py[i] = std::floor(py[i] + float(cy));
  float minY = py[0], maxY = py[0], minX = px[0], maxX = px[0];
  for (int i = 1; i < 4; ++i) {
    minY = std::min(minY, py[i]), maxY = std::max(maxY, py[i]);
    minX = std::min(minX, px[i]), maxX = std::max(maxX, px[i]);
  }
  const float W = float(target->width), H = float(target->height);
  if (minY == maxY || minY >= H || maxY < 0 || minX == maxX || minX >= W || maxX < 0) return;
  int top = 0;
  while (py[top] != minY) ++top;

  // One side of the outline on its way down. corner is the next corner the side will reach; x, u
  // and v are the values on the current row and dx, du and dv their change per row. A dir of 3 is
  // index - 1 modulo 4.
  struct Edge {
    int corner, dir;
    float x, u, v, dx, du, dv;
  } edges[2] = {{top, 3, 0, 0, 0, 0, 0, 0}, {top, 1, 0, 0, 0, 0, 0, 0}};  // left: index - 1, right: index + 1
  // Starts at minY even when that is negative, because the edges are advanced by repeated addition
  // and must arrive at row 0 with the same rounding. The row at maxY is not drawn.
  for (float y = minY; y < maxY && y < H; y += 1) {
    for (Edge& e : edges) {
      if (py[e.corner] != y) continue;
      // Level edges are passed over, since their dy of 0 would be a divisor. In an unrotated
      // picture top is corner 0: the left side goes straight to corner 3, the right side first
      // moves on to corner 1 and then heads for corner 2. The walk ends because minY and maxY
      // differ.
      int here = e.corner, next = (here + e.dir) % 4;
      while (py[next] == py[here]) here = next, next = (next + e.dir) % 4;
      const float dy = py[next] - py[here];
      e.x = px[here], e.u = tu[here], e.v = tv[here];
      e.dx = (px[next] - px[here]) / dy, e.du = (tu[next] - tu[here]) / dy, e.dv = (tv[next] - tv[here]) / dy;
      e.corner = next;
    }
    const Edge& l = edges[0];
    const Edge& r = edges[1];
    if (y >= 0) {
      // nearbyint rounds halves to even in the default mode, so the width depends on parity.
      // Corners 45 and 55 give 45.5 -> 46 and 54.5 -> 54, eight columns; corners 46 and 56 give 46
      // and 56, ten columns. xe itself is excluded.
      float xs = std::nearbyint(l.x + 0.5f), xe = std::nearbyint(r.x - 0.5f);
      if (!(xs >= W || xe < 0 || xs == xe)) {
        // Taken over the full span before clipping, so a picture cut by the target's edge keeps
        // the texel spacing it has when wholly visible.
        const float du = (r.u - l.u) / (xe - xs), dv = (r.v - l.v) / (xe - xs);
        float fu, fv;
        if (xs < 0) {
          // The columns lost on the left are skipped in one multiplication, and the floor drops
          // the fraction; uAcc and vAcc then start from 0 as for an unclipped row.
          fu = std::floor(std::fabs(xs) * du + l.u), fv = std::floor(std::fabs(xs) * dv + l.v), xs = 0;
        } else {
          fu = std::floor(l.u), fv = std::floor(l.v);
        }
        int u = int(std::clamp(fu, 0.0f, float(sw - 1))), v = int(std::clamp(fv, 0.0f, float(sh - 1)));
        if (xe > W) xe = W;
        // The step is split into a floored whole part and a fraction in hundred-thousandths that
        // is never negative. A du of -0.9 becomes uStep = -1 and uFrac = 10000, so the carry below
        // always adds one, whichever way the texels run.
        const int uStep = int(std::floor(du)), vStep = int(std::floor(dv));
        const int uFrac = int(std::nearbyint((du - std::floor(du)) * 100000.0f));
        const int vFrac = int(std::nearbyint((dv - std::floor(dv)) * 100000.0f));
        int uAcc = 0, vAcc = 0;
        for (int x = int(xs); x < int(xe); ++x) {
          const uint32_t s = source->row(v)[u];
          uint32_t& d = target->row(int(y))[x];
          const uint32_t sA = s >> 24, dA = d >> 24;
          uint32_t a = 0;
          bool draw = !(keyed && (s & 0xFFFFFF) == 0xFF00FF) && alpha != 0;
          if (draw && alpha == 255 && sA == 255) {
            d = s;
            draw = false;
          } else if (alpha == 255) {
            a = sA;
          } else {
            a = uint32_t(std::nearbyint(sA * alpha / 255.0));
          }
          if (draw) {
            // wd equals dA * (256 - a), so it cannot go below zero with a at most 255. The colours
            // are averages weighted by ws and wd, and the new alpha is w / 256. With a = 128 over
            // an opaque pixel, w = 65408 and the alpha stays 255.
            const uint32_t ws = 256 * a, wd = 256 * dA - a * dA, w = ws + wd;
            // w is 0 only when source and target are both fully transparent; the pixel then stays
            // as it is and the division by w is avoided.
            if (w != 0) {
              uint32_t out = (w / 256) << 24;
              for (int shift = 0; shift <= 16; shift += 8)
                out |= ((wd * ((d >> shift) & 0xFF) + ws * ((s >> shift) & 0xFF)) / w) << shift;
              d = out;
            }
          }
          u += uStep, uAcc += uFrac;
          // One carry is enough: the accumulator is below 100000 before the addition and the
          // fraction is at most 100000, so the sum stays below 200000.
          if (uAcc >= 100000) ++u, uAcc -= 100000;
          v += vStep, vAcc += vFrac;
          if (vAcc >= 100000) ++v, vAcc -= 100000;
          u = std::clamp(u, 0, sw - 1), v = std::clamp(v, 0, sh - 1);
        }
      }
    }
    // Runs for rows above the target as well, so u, v and x are right when the first visible row
    // comes.
    for (Edge& e : edges) e.x += e.dx, e.u += e.du, e.v += e.dv;
  }
}

// Source pixel (u, v) holds u in green and v in blue, so a target pixel tells which texel landed.
ImagePtr coordinateSource(int w, int h) {
  // Meant for sources up to 256 on a side when texels are read back: a larger u spills into red,
  // and texU returns only its low eight bits.
  ImagePtr s = makeImage(w, h);
  for (int v = 0; v < h; ++v)
    for (int u = 0; u < w; ++u) s->row(v)[u] = 0xFF000000u | uint32_t(u) << 8 | uint32_t(v);
  return s;
}
int texU(uint32_t p) { return (p >> 8) & 0xFF; }
int texV(uint32_t p) { return p & 0xFF; }

// Both ends are inclusive. An untouched target leaves maxX at -1, which the tests use as the sign
// that nothing was drawn.
struct Drawn {
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};
Drawn drawnBox(const Image& target) {
  Drawn d;
  for (int y = 0; y < target.height; ++y)
    for (int x = 0; x < target.width; ++x)
      if (target.row(y)[x] != kBackdrop)
        d.minX = std::min(d.minX, x), d.maxX = std::max(d.maxX, x), d.minY = std::min(d.minY, y),
        d.maxY = std::max(d.maxY, y);
  return d;
}

std::vector<int> rowU(const Image& target, int y, int x0, int x1) {
  std::vector<int> out;
  for (int x = x0; x <= x1; ++x) out.push_back(texU(pixelAt(target, x, y)));
  return out;
}
std::vector<int> columnV(const Image& target, int x, int y0, int y1) {
  std::vector<int> out;
  for (int y = y0; y <= y1; ++y) out.push_back(texV(pixelAt(target, x, y)));
  return out;
}

TEST(RotateScaleBlit, TenByTenAtOddAndEvenCentres) {
  ImagePtr src = coordinateSource(10, 10);
  {
    ImagePtr t = makeImage(100, 100, kBackdrop);
    rotateScaleBlit(t.get(), 51, 50, src.get(), 1, 1, 0, false, false, false, 255);
    const Drawn d = drawnBox(*t);
    EXPECT_EQ(d.minX, 46);
    EXPECT_EQ(d.maxX, 55);
    EXPECT_EQ(d.minY, 45);
    EXPECT_EQ(d.maxY, 54);
    // Texel 0 shows twice because the fraction starts at 0: the first step adds 90000 and does not
    // carry, the second reaches 180000 and does.
    const std::vector<int> seq = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8};  // du = 0.9: texel 9 never shows
    EXPECT_EQ(rowU(*t, 45, 46, 55), seq);
    EXPECT_EQ(rowU(*t, 54, 46, 55), seq);
    EXPECT_EQ(columnV(*t, 50, 45, 54), seq);
  }
  {
    ImagePtr t = makeImage(100, 100, kBackdrop);
    rotateScaleBlit(t.get(), 50, 50, src.get(), 1, 1, 0, false, false, false, 255);
    const Drawn d = drawnBox(*t);
    EXPECT_EQ(d.minX, 46);  // 45.5 rounds to 46
    EXPECT_EQ(d.maxX, 53);  // 54.5 rounds to 54, the end column excluded
    EXPECT_EQ(d.minY, 45);
    EXPECT_EQ(d.maxY, 54);
    // The span is 54 - 46 = 8 columns, so du = 9 / 8: one texel plus 12500 a column. Seven steps
    // gather 87500, short of a carry, and the row ends on texel 7.
    EXPECT_EQ(rowU(*t, 50, 46, 53), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  }
}

TEST(RotateScaleBlit, OddSizeAtScaleThree) {
  // 5 x 3 at scale 3 about (20, 20): corners at x 12 and 27, y 15 and 24 (halves 7.5 and 4.5 exact).
  ImagePtr src = coordinateSource(5, 3);
  ImagePtr t = makeImage(40, 40, kBackdrop);
  rotateScaleBlit(t.get(), 20, 20, src.get(), 3, 3, 0, false, false, false, 255);
  const Drawn d = drawnBox(*t);
  EXPECT_EQ(d.minX, 12);
  // 27 - 0.5 = 26.5 rounds to the even 26, which is excluded, while 12.5 rounds down to 12:
  // fourteen columns, although the corners lie fifteen apart.
  EXPECT_EQ(d.maxX, 25);
  EXPECT_EQ(d.minY, 15);
  EXPECT_EQ(d.maxY, 23);
  // du = 4 / 14 stepped as 28571 hundred-thousandths; dv = 2 / 9 accumulated per row.
  EXPECT_EQ(rowU(*t, 15, 12, 25), (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3}));
  EXPECT_EQ(columnV(*t, 12, 15, 23), (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 1}));
}

TEST(RotateScaleBlit, MirroringSwapsTextureCoordinates) {
  ImagePtr src = coordinateSource(10, 10);
  ImagePtr t = makeImage(100, 100, kBackdrop);
  rotateScaleBlit(t.get(), 51, 50, src.get(), 1, 1, 0, true, false, false, 255);
  // du = -0.9: a whole step back and a tenth forward, so every texel shows once.
  EXPECT_EQ(rowU(*t, 47, 46, 55), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(columnV(*t, 46, 45, 54), (std::vector<int>{0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));

  ImagePtr f = makeImage(100, 100, kBackdrop);
  rotateScaleBlit(f.get(), 51, 50, src.get(), 1, 1, 0, false, true, false, 255);
  // Down a column v is the floor of the edge value, which falls by 0.9 a row: 9, 8.1, 7.2 and so
  // on to 0.9.
  EXPECT_EQ(columnV(*f, 46, 45, 54), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(rowU(*f, 47, 46, 55), (std::vector<int>{0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(RotateScaleBlit, QuarterTurnIsClockwise) {
  // 6 x 4 turned 90 degrees clockwise stands 4 wide and 6 tall; texel (0, 0) goes to the top right.
  ImagePtr src = coordinateSource(6, 4);
  ImagePtr t = makeImage(40, 40, kBackdrop);
  rotateScaleBlit(t.get(), 20, 20, src.get(), 1, 1, 90, false, false, false, 255);
  const Drawn d = drawnBox(*t);
  // Corners land at x 18 and 22, y 17 and 23.
  EXPECT_EQ(d.minX, 18);
  EXPECT_EQ(d.maxX, 21);
  EXPECT_EQ(d.minY, 17);
  EXPECT_EQ(d.maxY, 22);
  EXPECT_EQ(pixelAt(*t, 21, 17), 0xFF000000u);                      // texel (0, 0)
  EXPECT_EQ(rowU(*t, 17, 18, 21), (std::vector<int>{0, 0, 0, 0}));
  // Across the top row v runs 3 .. 0; down the column u runs 0 .. 4 (5 / 6 per row).
  std::vector<int> v;
  for (int x = 18; x <= 21; ++x) v.push_back(texV(pixelAt(*t, x, 17)));
  // dv = -3 / 4 splits into a step of -1 and 25000 forward. Three steps gather 75000, so no carry
  // comes before the last column.
  EXPECT_EQ(v, (std::vector<int>{3, 2, 1, 0}));
  std::vector<int> u;
  for (int y = 17; y <= 22; ++y) u.push_back(texU(pixelAt(*t, 21, y)));
  EXPECT_EQ(u, (std::vector<int>{0, 0, 1, 2, 3, 4}));
}

TEST(RotateScaleBlit, EquivalentAngles) {
  ImagePtr src = coordinateSource(9, 7);
  struct Pair {
    float a, b;
  } pairs[] = {{0, 360}, {-90, 270}, {90, 450}, {-30, 330}, {0, -720}};
  for (const Pair& p : pairs) {
    ImagePtr ta = makeImage(50, 50, kBackdrop), tb = makeImage(50, 50, kBackdrop);
    // The scaled half sizes are 11.25 and 5.25, so at right angles the corners lie a quarter pixel
    // from a whole number. A tiny error from taking off turns therefore cannot push a corner over
    // to the next pixel there.
    rotateScaleBlit(ta.get(), 24, 25, src.get(), 2.5f, 1.5f, p.a, false, false, false, 255);
    rotateScaleBlit(tb.get(), 24, 25, src.get(), 2.5f, 1.5f, p.b, false, false, false, 255);
    EXPECT_TRUE(sameImage(*ta, *tb)) << p.a << " vs " << p.b << ": " << firstDifference(*ta, *tb);
  }
}

TEST(RotateScaleBlit, ClippedAtTheTargetEdges) {
  ImagePtr src = coordinateSource(10, 10);
  {
    // Right edge: corners at x 13 and 23 in a 20-wide target; the last column is drawn.
    ImagePtr t = makeImage(20, 20, kBackdrop);
    rotateScaleBlit(t.get(), 18, 10, src.get(), 1, 1, 0, false, false, false, 255);
    const Drawn d = drawnBox(*t);
    EXPECT_EQ(d.minX, 14);
    EXPECT_EQ(d.maxX, 19);
    // The span runs from 14 to 22 before clipping, so du is 9 / 8 as in an uncut picture, not a
    // value for the six visible columns.
    EXPECT_EQ(rowU(*t, 10, 14, 19), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  }
  {
    // Left edge: the start texel comes from the clipped distance, the fraction restarts at 0.
    ImagePtr t = makeImage(20, 20, kBackdrop);
    rotateScaleBlit(t.get(), 1, 10, src.get(), 1, 1, 0, false, false, false, 255);
    EXPECT_EQ(drawnBox(*t).minX, 0);
    // The left corner is at -4, so the start is 4 * 0.9 = 3.6, floored to 3. The 0.6 is dropped,
    // the first step of 90000 does not carry, and texel 3 shows twice.
    EXPECT_EQ(rowU(*t, 10, 0, 5), (std::vector<int>{3, 3, 4, 5, 6, 7}));
  }
  {
    // Top edge: rows above the target are walked, not drawn; bottom stops at the last row.
    ImagePtr t = makeImage(20, 20, kBackdrop);
    rotateScaleBlit(t.get(), 10, 2, src.get(), 1, 1, 0, false, false, false, 255);
    // Three rows lie above the target, so row 0 starts at v = 2.7 and the rows below read 3.6, 4.5
    // and so on.
    EXPECT_EQ(columnV(*t, 10, 0, 6), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    ImagePtr b = makeImage(20, 20, kBackdrop);
    rotateScaleBlit(b.get(), 10, 18, src.get(), 1, 1, 0, false, false, false, 255);
    EXPECT_EQ(drawnBox(*b).maxY, 19);
  }
}

TEST(RotateScaleBlit, TooSmallOrMissingDrawsNothing) {
  ImagePtr src = coordinateSource(10, 10);
  ImagePtr thin = makeImage(1, 50);
  ImagePtr flat = makeImage(50, 1);
  ImagePtr narrowTarget = makeImage(3, 100, kBackdrop);
  ImagePtr t = makeImage(40, 40, kBackdrop);
  const ImagePtr untouched = makeImage(40, 40, kBackdrop);
  rotateScaleBlit(narrowTarget.get(), 1, 50, src.get(), 1, 1, 0, false, false, false, 255);
  EXPECT_EQ(drawnBox(*narrowTarget).maxX, -1);
  rotateScaleBlit(t.get(), 20, 20, thin.get(), 4, 4, 0, false, false, false, 255);
  rotateScaleBlit(t.get(), 20, 20, flat.get(), 4, 4, 0, false, false, false, 255);
  rotateScaleBlit(t.get(), 20, 20, nullptr, 4, 4, 0, false, false, false, 255);
  rotateScaleBlit(t.get(), 20, 20, src.get(), 4, 4, 0, false, false, false, 0);  // global alpha 0
  rotateScaleBlit(t.get(), 90, 20, src.get(), 1, 1, 0, false, false, false, 255);    // wholly right
  rotateScaleBlit(t.get(), 20, -30, src.get(), 1, 1, 0, false, false, false, 255);   // wholly above
  EXPECT_TRUE(sameImage(*t, *untouched));
  // A 2 x 2 source into a 4 x 4 target is the smallest pair that draws.
  ImagePtr tiny = makeImage(4, 4, kBackdrop);
  ImagePtr two = coordinateSource(2, 2);
  rotateScaleBlit(tiny.get(), 2, 2, two.get(), 2, 2, 0, false, false, false, 255);
  EXPECT_NE(drawnBox(*tiny).maxX, -1);
}

TEST(RotateScaleBlit, ScalesBelowTheMinimumActAsTheMinimum) {
  // 4000 texels at 0.001 make four columns.
  ImagePtr src = coordinateSource(4000, 4);
  ImagePtr expected = makeImage(30, 30, kBackdrop);
  rotateScaleBlit(expected.get(), 15, 15, src.get(), 0.001f, 3, 0, false, false, false, 255);
  EXPECT_NE(drawnBox(*expected).maxX, -1);
  // Each of these must end up at 0.001: zero, a negative scale, one just too small, and NaN, which
  // a plain less-than test would let through.
  for (float s : {0.0f, -2.0f, 0.0005f, std::numeric_limits<float>::quiet_NaN()}) {
    ImagePtr t = makeImage(30, 30, kBackdrop);
    rotateScaleBlit(t.get(), 15, 15, src.get(), s, 3, 0, false, false, false, 255);
    EXPECT_TRUE(sameImage(*t, *expected)) << s;
  }
  // 400 texels at that scale are less than a pixel wide.
  ImagePtr wide = coordinateSource(400, 400);
  // Both parities are tried because halves round to even. About 50 the corners are 49 and 50 and
  // both ends come from 49.5; about 51 they are 50 and 51 and both come from 50.5. Start equals
  // end either way, so the span is empty.
  for (int cx : {50, 51}) {
    ImagePtr t = makeImage(100, 100, kBackdrop);
    rotateScaleBlit(t.get(), cx, 50, wide.get(), 0, 0, 0, false, false, false, 255);
    EXPECT_EQ(drawnBox(*t).maxX, -1) << cx;
  }
}

TEST(RotateScaleBlit, KeyTransparencyAndSourceAlpha) {
  // Alpha 128 white over the opaque backdrop: ws = 32768, wd = 32640, W = 65408.
  const uint32_t w = 65408, ws = 32768, wd = 32640;
  // Red works out as (32640 * 10 + 32768 * 255) / 65408 = 132, the remainder dropped; alpha is
  // 65408 / 256, which stays 255.
  const uint32_t halfWhite = 0xFF000000u | ((wd * 0x0A + ws * 0xFF) / w) << 16 | ((wd * 0x0B + ws * 0xFF) / w) << 8 |
                             ((wd * 0x0C + ws * 0xFF) / w);
  struct Case {
    uint32_t source;
    bool keyed;
    uint32_t expected;
  } cases[] = {
      {0xFFFF00FF, true, kBackdrop},    // key colour skipped
      {0x00FF00FF, true, kBackdrop},    // whatever its alpha
      {0x80FF00FF, true, kBackdrop},
      {0xFFFF0000, true, 0xFFFF0000},   // other colours drawn
      {0xFFFF00FF, false, 0xFFFF00FF},  // without the key test an ordinary opaque pixel
      {0x00FF00FF, false, kBackdrop},   // alpha 0 leaves the target
      {0x00123456, false, kBackdrop},
      {0x80FFFFFF, false, halfWhite},
      {0x80FFFFFF, true, halfWhite},
  };
  for (const Case& c : cases) {
    ImagePtr src = makeImage(2, 2, c.source);
    ImagePtr t = makeImage(8, 8, kBackdrop);
    rotateScaleBlit(t.get(), 4, 4, src.get(), 2, 2, 0, false, false, c.keyed, 255);
    EXPECT_EQ(pixelAt(*t, 4, 4), c.expected) << std::hex << c.source << " keyed " << c.keyed;
  }
}

TEST(RotateScaleBlit, GlobalAlphaBlendsOverOpaqueTarget) {
  const uint32_t s = 0xFF204060, dst = 0xFFC08010;
  ImagePtr src = makeImage(2, 2, s);
  ImagePtr t = makeImage(8, 8, dst);
  rotateScaleBlit(t.get(), 4, 4, src.get(), 2, 2, 0, false, false, false, 155);
  auto channel = [](uint32_t sc, uint32_t dc) {
    // The target weighs 256 * 255 - 155 * 255 = 25755 and the source 256 * 155 = 39680, 65435
    // together. Red is (25755 * 192 + 39680 * 32) / 65435 = 94 after truncation.
    return ((256u * 255 - 155u * 255) * dc + 256u * 155 * sc) / (256u * 155 + 256u * 255 - 155u * 255);
  };
  const uint32_t expected =
      0xFF000000u | channel(0x20, 0xC0) << 16 | channel(0x40, 0x80) << 8 | channel(0x60, 0x10);
  EXPECT_EQ(pixelAt(*t, 4, 4), expected);

  // A half-transparent source at alpha 155: effective alpha round(128 * 155 / 255) = 78 (77.8).
  ImagePtr half = makeImage(2, 2, 0x80204060);
  ImagePtr t2 = makeImage(8, 8, dst);
  rotateScaleBlit(t2.get(), 4, 4, half.get(), 2, 2, 0, false, false, false, 155);
  auto channel78 = [](uint32_t sc, uint32_t dc) {
    return ((256u * 255 - 78u * 255) * dc + 256u * 78 * sc) / (256u * 78 + 256u * 255 - 78u * 255);
  };
  EXPECT_EQ(pixelAt(*t2, 4, 4), 0xFF000000u | channel78(0x20, 0xC0) << 16 | channel78(0x40, 0x80) << 8 |
                                     channel78(0x60, 0x10));
  // Onto a fully transparent target the source colour arrives with the effective alpha.
  ImagePtr clear = makeImage(8, 8, 0x00FFFFFF);
  rotateScaleBlit(clear.get(), 4, 4, src.get(), 2, 2, 0, false, false, false, 155);
  // With target alpha 0 its weight is 0, so the source colour comes through unmixed and the new
  // alpha is 155, or 0x9B.
  EXPECT_EQ(pixelAt(*clear, 4, 4), 0x9B204060u);
  EXPECT_EQ(pixelAt(*clear, 0, 0), 0x00FFFFFFu);
}

TEST(RotateScaleBlit, AgreesWithTheReferenceOnRandomCases) {
  std::mt19937 rng(20240611);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  const float angles[] = {0, 0, 90, 180, 270, -90, 45, 30, -30, 123.4f, 359.9f, 725};
  const int alphas[] = {255, 255, 128, 1, 77, 155, 254};
  int failures = 0;
  for (int n = 0; n < 900 && failures < 5; ++n) {
    // Opaque pictures on opaque targets take the shortcuts (whole rows, four pixels at once);
    // mixed ones take them only here and there.
    const bool opaqueSource = uni(0, 2) == 0, opaqueTarget = uni(0, 2) == 0;
    // Now and then mostly see-through, as a sprite on a key-coloured ground: whole rows of key.
    const bool sparse = uni(0, 3) == 0;
    // Now and then wide, at a scale near 1: long runs of neighbouring texels on a row.
    const bool wide = uni(0, 5) == 0, plain = wide && uni(0, 1);
    ImagePtr src = wide ? makeImage(uni(60, 150), uni(2, 12)) : makeImage(uni(2, 23), uni(2, 17));
    for (int y = 0; y < src->height; ++y)
      for (int x = 0; x < src->width; ++x) {
        const uint32_t alphaPick[] = {0xFF, 0xFF, 0x00, uint32_t(uni(1, 254))};
        uint32_t p = (opaqueSource ? 0xFF : alphaPick[uni(0, 3)]) << 24 | uint32_t(uni(0, 0xFFFFFF));
        // A sparse source gets the key colour on five pixels in six; otherwise it is one in 61 for
        // an opaque source and one in ten for a mixed one.
        if (sparse ? uni(0, 5) != 0 : uni(0, opaqueSource ? 60 : 9) == 0) p = (p & 0xFF000000u) | 0x00FF00FFu;
        // Red goes no higher than 0xFE here, and the key colour needs 0xFF, so keyed runs still
        // find nothing to skip.
        if (plain) p = 0xFF000000u | uint32_t(uni(0, 0xFEFFFF));  // opaque, never the key colour
        src->row(y)[x] = p;
      }
    ImagePtr fast = wide ? makeImage(uni(100, 200), uni(4, 20)) : makeImage(uni(4, 60), uni(4, 60));
    const uint32_t targetAlpha[] = {0xFF, 0xFF, 0x00, 0x80};
    for (int y = 0; y < fast->height; ++y)
      for (int x = 0; x < fast->width; ++x)
        fast->row(y)[x] = (opaqueTarget ? 0xFF : targetAlpha[uni(0, 3)]) << 24 | uint32_t(uni(0, 0xFFFFFF));
    ImagePtr slow(copyImage(fast.get()));
    const int32_t cx = uni(-15, fast->width + 15), cy = uni(-15, fast->height + 15);
    // Whole scales too: one texel a column, or each texel row drawn several times over.
    const int scalePick = uni(0, 5);
    const float sx = wide ? (uni(0, 1) ? 1.0f : real(0.9f, 1.1f))
                     : scalePick == 0 ? real(0.05f, 0.6f) : scalePick == 1 ? float(uni(1, 3)) : real(0.5f, 4.0f);
    const float sy = uni(0, 4) == 0 ? sx : real(0.3f, 4.0f);
    // The range is kept to about a turn and the table to 725 degrees because referenceBlit takes
    // off turns one by one.
    const float angle = uni(0, 2) == 0 ? real(-400, 400) : angles[uni(0, 11)];
    const bool flipX = uni(0, 1), flipY = uni(0, 1), keyed = uni(0, 1);
    const int alpha = plain ? 255 : alphas[uni(0, 6)];
    rotateScaleBlit(fast.get(), cx, cy, src.get(), sx, sy, angle, flipX, flipY, keyed, alpha);
    referenceBlit(slow.get(), cx, cy, src.get(), sx, sy, angle, flipX, flipY, keyed, alpha);
    if (!sameImage(*fast, *slow)) {
      ++failures;
      ADD_FAILURE() << "case " << n << " src " << src->width << "x" << src->height << " target " << fast->width << "x"
                    << fast->height << " centre " << cx << "," << cy << " scale " << sx << "," << sy << " angle "
                    << angle << " flip " << flipX << flipY << " keyed " << keyed << " alpha " << alpha << ": "
                    << firstDifference(*fast, *slow);
    }
  }
}

// A blit limited to a rectangle draws there exactly what the whole blit draws, and nothing
// elsewhere: the canvas redraws only the part a stroke changed.
TEST(RotateScaleBlit, ClippedDrawsExactlyThePartOfTheWhole) {
  std::mt19937 rng(515);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  const float angles[] = {0, 0, 0, 90, 180, 33.3f, -71.0f};
  const int alphas[] = {255, 255, 128, 40};
  int failures = 0;
  for (int n = 0; n < 600 && failures < 5; ++n) {
    ImagePtr src = makeImage(uni(2, 40), uni(2, 30));
    for (int y = 0; y < src->height; ++y)
      for (int x = 0; x < src->width; ++x) {
        uint32_t p = (uni(0, 3) ? 0xFFu : uint32_t(uni(0, 255))) << 24 | uint32_t(uni(0, 0xFFFFFF));
        if (uni(0, 9) == 0) p = (p & 0xFF000000u) | 0x00FF00FFu;
        src->row(y)[x] = p;
      }
    ImagePtr whole = makeImage(uni(4, 90), uni(4, 70), 0xFF102030);
    // One pixel a row is marked with its row number, so the untouched area is not uniform and a
    // stray copy from another row would show.
    for (int y = 0; y < whole->height; ++y) whole->row(y)[uni(0, whole->width - 1)] = 0xFF000000u | uint32_t(y);
    ImagePtr before(copyImage(whole.get()));
    ImagePtr part(copyImage(whole.get()));
    const int32_t cx = uni(-20, whole->width + 20), cy = uni(-20, whole->height + 20);
    const float sx = uni(0, 3) == 0 ? real(0.1f, 0.9f) : real(0.9f, 6.0f);
    const float sy = uni(0, 2) == 0 ? sx : real(0.3f, 6.0f);
    const float angle = angles[uni(0, 6)];
    const bool flipX = uni(0, 1), flipY = uni(0, 1), keyed = uni(0, 1);
    const int alpha = alphas[uni(0, 3)];
    const int x0 = uni(-5, whole->width), y0 = uni(-5, whole->height);
    // Half-open, never empty, and free to begin outside the target or reach past its far edges, so
    // the routine has to intersect it with the target.
    const DamageRect clip{x0, y0, x0 + uni(1, 60), y0 + uni(1, 50)};
    rotateScaleBlit(whole.get(), cx, cy, src.get(), sx, sy, angle, flipX, flipY, keyed, alpha);
    rotateScaleBlitClipped(part.get(), clip, cx, cy, src.get(), sx, sy, angle, flipX, flipY, keyed, alpha);
    int wrong = 0;
    for (int y = 0; y < whole->height; ++y)
      for (int x = 0; x < whole->width; ++x) {
        const bool inside = clip.x0 <= x && x < clip.x1 && clip.y0 <= y && y < clip.y1;
        wrong += part->row(y)[x] != (inside ? whole : before)->row(y)[x];
      }
    if (wrong) {
      ++failures;
      ADD_FAILURE() << "case " << n << ": " << wrong << " pixels differ; scale " << sx << "," << sy << " angle "
                    << angle << " clip " << clip.x0 << "," << clip.y0 << " to " << clip.x1 << "," << clip.y1;
    }
  }
}

// The reach of a part of the picture holds every target pixel that changes when only those
// texels change, and stays near the part's own size: the skeleton view redraws only there.
TEST(RotateScaleBlit, ReachHoldsEveryPixelAChangedPartCanChange) {
  std::mt19937 rng(4242);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  const float angles[] = {0, 0, 0, 90, 180, 270, 33.3f, -71.0f, 123.4f};
  int failures = 0;
  for (int n = 0; n < 800 && failures < 5; ++n) {
    ImagePtr before = makeImage(uni(2, 40), uni(2, 40));
    for (int y = 0; y < before->height; ++y)
      for (int x = 0; x < before->width; ++x) before->row(y)[x] = 0xFF000000u | uint32_t(uni(0, 0xFFFFFF));
    ImagePtr after(copyImage(before.get()));
    const int px = uni(0, before->width - 1), py = uni(0, before->height - 1);
    const DamageRect part{px, py, std::min(before->width, px + uni(1, 5)), std::min(before->height, py + uni(1, 5))};
    // Flipping all 24 colour bits changes each texel of the part for certain and leaves alpha
    // alone. It can also make a texel the key colour or stop it being one, so pixels may appear or
    // vanish.
    for (int y = part.y0; y < part.y1; ++y)
      for (int x = part.x0; x < part.x1; ++x) after->row(y)[x] ^= 0x00FFFFFFu;
    ImagePtr a = makeImage(uni(4, 300), uni(4, 300), 0xFF102030), b(copyImage(a.get()));
    const int32_t cx = uni(-20, a->width + 20), cy = uni(-20, a->height + 20);
    const float sx = uni(0, 3) == 0 ? float(uni(1, 5)) : real(0.2f, 12.0f);
    const float sy = uni(0, 2) == 0 ? sx : real(0.2f, 12.0f);
    const float angle = angles[uni(0, 8)];
    const bool flipX = uni(0, 1), flipY = uni(0, 1);
    rotateScaleBlit(a.get(), cx, cy, before.get(), sx, sy, angle, flipX, flipY, true, 255);
    rotateScaleBlit(b.get(), cx, cy, after.get(), sx, sy, angle, flipX, flipY, true, 255);
    const DamageRect reach = rotateScaleBlitReach(cx, cy, before->width, before->height, sx, sy, angle, flipX, flipY, part);
    int outside = 0;
    for (int y = 0; y < a->height; ++y)
      for (int x = 0; x < a->width; ++x)
        if (a->row(y)[x] != b->row(y)[x] && !(reach.x0 <= x && x < reach.x1 && reach.y0 <= y && y < reach.y1)) ++outside;
    // Without an upper bound a reach covering everything would pass. The longer side of the part
    // gets 3 texels of margin, a factor of 1.5, which exceeds the 1.42 a square needs when turned
    // 45 degrees, and 16 pixels. Five texels at scale 2 allow 2 * 8 * 1.5 + 16 = 40.
    const double side = std::max(sx, sy) * (std::max(part.x1 - part.x0, part.y1 - part.y0) + 3) * 1.5 + 16;
    if (outside || reach.x1 - reach.x0 > side || reach.y1 - reach.y0 > side) {
      ++failures;
      ADD_FAILURE() << "case " << n << ": " << outside << " changed pixels outside the reach " << reach.x0 << ","
                    << reach.y0 << " to " << reach.x1 << "," << reach.y1 << "; scale " << sx << "," << sy
                    << " angle " << angle << " flip " << flipX << flipY;
    }
  }
}

TEST(RotateScaleBlit, RotatedGoldenPixels) {
  // 5 x 3 at scale 2, turned 30 degrees and mirrored both ways, pinned by value.
  ImagePtr src = coordinateSource(5, 3);
  ImagePtr t = makeImage(24, 24, kBackdrop);
  rotateScaleBlit(t.get(), 11, 12, src.get(), 2, 2, 30, true, true, false, 255);
  ImagePtr ref = makeImage(24, 24, kBackdrop);
  referenceBlit(ref.get(), 11, 12, src.get(), 2, 2, 30, true, true, false, 255);
  ASSERT_TRUE(sameImage(*t, *ref)) << firstDifference(*t, *ref);
  // Corners land at (8, 6), (16, 11), (13, 17), (5, 12); row 6 is a single point and stays empty.
  const Drawn d = drawnBox(*t);
  EXPECT_EQ(d.minX, 6);
  EXPECT_EQ(d.maxX, 15);
  EXPECT_EQ(d.minY, 7);
  EXPECT_EQ(d.maxY, 16);
  // Mirrored both ways, the top corner carries texel (4, 2); the pixel below it samples (4, 1).
  EXPECT_EQ(pixelAt(*t, 8, 7), 0xFF000401u);
  // The left edge runs from (8, 6) to (5, 12) with u held at 4 and v falling by 2 / 6 a row: 1.67
  // on row 7 and 0.33 here on row 11.
  EXPECT_EQ(pixelAt(*t, 6, 11), 0xFF000400u);
  // Row 12: u steps by -1 with 55556 hundred-thousandths forward, v by 18519 forward.
  EXPECT_EQ(pixelAt(*t, 11, 12), 0xFF000100u);
  // The span starts at column 6 with texel (4, 0). Five steps on, at column 11, u = 4 - 5 + 2
  // carries = 1 and v has gathered 92595 without moving. The sixth step brings v to 111114, so
  // column 12 reads (1, 1).
  EXPECT_EQ(pixelAt(*t, 12, 12), 0xFF000101u);
  EXPECT_EQ(pixelAt(*t, 15, 11), 0xFF000001u);
  EXPECT_EQ(pixelAt(*t, 12, 16), 0xFF000000u);
}

TEST(RotateScaleBlit, UnusableNumbersDrawNothing) {
  ImagePtr src = coordinateSource(6, 6);
  ImagePtr t = makeImage(30, 30, kBackdrop);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // These calls share one target that is checked once at the end. referenceBlit is left out, as
  // its loop over whole turns would not finish for an infinite angle.
  rotateScaleBlit(t.get(), 15, 15, src.get(), inf, 1, 0, false, false, false, 255);
  rotateScaleBlit(t.get(), 15, 15, src.get(), 1e30f, 1e30f, 0, false, false, false, 255);
  rotateScaleBlit(t.get(), 15, 15, src.get(), 1, 1, nan, false, false, false, 255);
  rotateScaleBlit(t.get(), 15, 15, src.get(), 1, 1, inf, false, false, false, 255);
  rotateScaleBlit(t.get(), INT32_MAX, INT32_MIN, src.get(), 1, 1, 0, false, false, false, 255);
  EXPECT_EQ(drawnBox(*t).maxX, -1);
  // A huge but finite angle still draws, as the same angle less whole turns.
  ImagePtr a = makeImage(30, 30, kBackdrop), b = makeImage(30, 30, kBackdrop);
  rotateScaleBlit(a.get(), 15, 15, src.get(), 2, 2, 1e30f, false, false, false, 255);
  EXPECT_NE(drawnBox(*a).maxX, -1);
  // Out-of-range global alpha is held to 0 .. 255.
  rotateScaleBlit(b.get(), 15, 15, src.get(), 2, 2, 0, false, false, false, 999);
  ImagePtr c = makeImage(30, 30, kBackdrop);
  rotateScaleBlit(c.get(), 15, 15, src.get(), 2, 2, 0, false, false, false, 255);
  EXPECT_TRUE(sameImage(*b, *c));
  ImagePtr e = makeImage(30, 30, kBackdrop);
  rotateScaleBlit(e.get(), 15, 15, src.get(), 2, 2, 0, false, false, false, -5);
  EXPECT_EQ(drawnBox(*e).maxX, -1);
}

TEST(RotateScaleBlit, OntoTheScreenLocksAndPresentsOnce) {
  ImagePtr src = coordinateSource(10, 10);
  // No screen yet: nothing happens.
  rotateScaleBlit(nullptr, 20, 20, src.get(), 1, 1, 0, false, false, false, 255);

  ScriptedBackend backend;
  attachPlatform(&backend, nullptr);
  ASSERT_TRUE(setScreenMode(40, 30, true, true));
  fillImage(screenImage(), kBackdrop);
  flushScreen();
  // Read after the fill and the flush, so that the presents counted from here on come from the
  // blits.
  const int before = backend.presentCount;
  rotateScaleBlit(nullptr, 20, 15, src.get(), 1, 1, 0, false, false, false, 255);
  EXPECT_EQ(backend.presentCount, before + 1);
  EXPECT_EQ(screen().lockDepth, 0);
  ImagePtr expected = makeImage(40, 30, kBackdrop);
  rotateScaleBlit(expected.get(), 20, 15, src.get(), 1, 1, 0, false, false, false, 255);
  EXPECT_TRUE(sameImage(*screenImage(), *expected)) << firstDifference(*screenImage(), *expected);
  ASSERT_NE(backend.lastFrame, nullptr);
  EXPECT_TRUE(sameImage(*backend.lastFrame, *expected));

  // Inside the caller's own lock nothing is shown until the caller unlocks.
  lockScreen();
  // The blit's own lock nests inside the caller's, so the count must hold still here and rise by
  // one at the outer unlock.
  rotateScaleBlit(nullptr, 5, 5, src.get(), 1, 1, 0, false, false, false, 255);
  EXPECT_EQ(backend.presentCount, before + 1);
  unlockScreen();
  EXPECT_EQ(backend.presentCount, before + 2);

  // Failing the bounding-box test takes no lock and presents nothing.
  rotateScaleBlit(nullptr, 500, 15, src.get(), 1, 1, 0, false, false, false, 255);
  EXPECT_EQ(backend.presentCount, before + 2);
  // Done while backend is still alive, since attachPlatform was given the address of this local
  // object.
  detachPlatform();
}

}  // namespace
