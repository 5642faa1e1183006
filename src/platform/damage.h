#pragma once
#include <cstdint>
#include <vector>

#include "platform/image.h"

// A rectangle of pixels, half-open: x0 <= x < x1, y0 <= y < y1.
struct DamageRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
  bool operator==(const DamageRect&) const = default;
};

DamageRect unite(const DamageRect& a, const DamageRect& b);
DamageRect intersect(const DamageRect& a, const DamageRect& b);
DamageRect offsetRect(const DamageRect& r, int dx, int dy);
// The part of the image inside r (which lies within it), sharing its pixels: drawing there at
// coordinates moved by (-r.x0, -r.y0) is drawing on the image clipped to r.
Image imagePart(Image& image, const DamageRect& r);
// Where two rows of w pixels differ: from the first differing pixel to just past the last.
// False, with nothing set, when they are the same.
bool differingSpan(const uint32_t* a, const uint32_t* b, int w, int& x0, int& x1);

// What changed on a picture since it was last shown: a short list of rectangles. Rectangles
// that overlap, touch, or would waste little as one are merged, so a stroke or a moved panel
// stays a handful of rectangles however many pieces were marked.
struct Damage {
  std::vector<DamageRect> rects;

  void add(DamageRect r);
  void add(const Damage& other);
  void clear() { rects.clear(); }
  bool empty() const { return rects.empty(); }
  // Keeps only what lies within 0..width x 0..height.
  void clipTo(int width, int height);
  DamageRect bounds() const;
};
