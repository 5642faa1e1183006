#include <algorithm>
#include <cstring>

#include "platform/draw.h"
#include "platform/draw_internal.h"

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

inline uint32_t blendChannel(uint32_t s, uint32_t d, int shift, int a) {
  const int sc = int((s >> shift) & 0xFF), dc = int((d >> shift) & 0xFF);
  return uint32_t(dc + (((sc - dc) * a) >> 8)) << shift;
}
}  // namespace

void blitCopy(Image* target, const Image* source, int x, int y) {
  BlitArea a;
  if (!blitArea(target, source, x, y, a)) return;
  const size_t bytes = size_t(a.width) * 4;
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

void blitKeyed(Image* target, const Image* source, int x, int y) {
  BlitArea a;
  if (!blitArea(target, source, x, y, a)) return;
  SourceGuard guard(target, source);
  if (!guard.source) return;
  for (int row = 0; row < a.height; ++row) {
    const uint32_t* s = guard.source->row(a.sy + row) + a.sx;
    uint32_t* d = target->row(a.ty + row) + a.tx;
    for (int i = 0; i < a.width; ++i) {
      if ((s[i] & 0x00FFFFFFu) != 0x00FF00FFu) d[i] = s[i];
    }
  }
  markDrawn(target);
}

void blitAlpha(Image* target, const Image* source, int x, int y) {
  BlitArea a;
  if (!blitArea(target, source, x, y, a)) return;
  SourceGuard guard(target, source);
  if (!guard.source) return;
  for (int row = 0; row < a.height; ++row) {
    const uint32_t* s = guard.source->row(a.sy + row) + a.sx;
    uint32_t* d = target->row(a.ty + row) + a.tx;
    for (int i = 0; i < a.width; ++i) {
      const uint32_t sp = s[i], dp = d[i];
      const int alpha = int(sp >> 24);
      if (alpha == 0) continue;
      // >> on a negative difference floors, which the formula asks for.
      d[i] = blendChannel(sp, dp, 24, alpha) | blendChannel(sp, dp, 16, alpha) | blendChannel(sp, dp, 8, alpha) |
             blendChannel(sp, dp, 0, alpha);
    }
  }
  markDrawn(target);
}
