#include "platform/damage.h"

#include <algorithm>
#include <cstring>

namespace {
// Beyond this many rectangles the cheapest pair is merged: presenting and recomposing cost
// per rectangle too, and a long list means scattered change that one box serves as well.
constexpr size_t kMaxRects = 16;

// Merging is worth it while the box of both is at most a third larger than the two (a
// rectangle inside another, neighbours along a side, a stroke's successive dabs).
bool worthMerging(const DamageRect& a, const DamageRect& b) {
  return unite(a, b).area() * 3 <= (a.area() + b.area()) * 4;
}
}  // namespace

DamageRect unite(const DamageRect& a, const DamageRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

DamageRect intersect(const DamageRect& a, const DamageRect& b) {
  DamageRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.empty() ? DamageRect{} : r;
}

DamageRect offsetRect(const DamageRect& r, int dx, int dy) { return {r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy}; }

void Damage::add(DamageRect r) {
  if (r.empty()) return;
  // A merged rectangle can now reach others, so the search starts over after each merge.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size(); ++i) {
      if (worthMerging(rects[i], r)) {
        r = unite(rects[i], r);
        rects.erase(rects.begin() + std::ptrdiff_t(i));
        merged = true;
        break;
      }
    }
  }
  if (rects.size() < kMaxRects) {
    rects.push_back(r);
    return;
  }
  size_t best = 0;
  int64_t bestGrowth = -1;
  for (size_t i = 0; i < rects.size(); ++i) {
    const int64_t growth = unite(rects[i], r).area() - rects[i].area();
    if (bestGrowth < 0 || growth < bestGrowth) bestGrowth = growth, best = i;
  }
  const DamageRect u = unite(rects[best], r);
  rects.erase(rects.begin() + std::ptrdiff_t(best));
  add(u);
}

void Damage::add(const Damage& other) {
  for (const DamageRect& r : other.rects) add(r);
}

void Damage::clipTo(int width, int height) {
  const DamageRect all{0, 0, width, height};
  std::vector<DamageRect> kept;
  for (const DamageRect& r : rects)
    if (DamageRect c = intersect(r, all); !c.empty()) kept.push_back(c);
  rects = std::move(kept);
}

DamageRect Damage::bounds() const {
  DamageRect b;
  for (const DamageRect& r : rects) b = unite(b, r);
  return b;
}

bool differingSpan(const uint32_t* a, const uint32_t* b, int w, int& x0, int& x1) {
  if (w <= 0 || std::memcmp(a, b, size_t(w) * 4) == 0) return false;
  x0 = 0;
  x1 = w;
  while (a[x0] == b[x0]) ++x0;
  while (a[x1 - 1] == b[x1 - 1]) --x1;
  return true;
}

Image imagePart(Image& image, const DamageRect& r) {
  Image part;
  part.width = r.x1 - r.x0;
  part.height = r.y1 - r.y0;
  part.pitch = image.pitch;
  part.pixels = image.row(r.y0) + r.x0;
  return part;
}
