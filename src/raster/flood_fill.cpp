#include "raster/flood_fill.h"

#include <algorithm>
#include <vector>

#include "raster/pixel_runs.h"

namespace {

// A pending continuation: a run [x, runEnd] of row y known to qualify when it was found,
// the span [parentLeft, parentRight] of the row it came from, and dir = y - that row.
struct Seed {
  int32_t x, y, runEnd, parentLeft, parentRight, dir;
};

// A parent span no column can fall in, for the first span, whose rows are scanned whole.
constexpr int32_t kNoParent = -2;

// Scanline fill shared by floodFill and floodSelect. The policy says which pixels a span
// extends over (extends; extendRight finds where that stops), which pixels a continuation may
// enter (enters; skipOpen and skipClosed find the ends of runs that may and may not be
// entered) and how a span is marked (mark). Marking must make every pixel of the span fail `enters`, so nothing is
// visited twice. A run of entering pixels found by a scan is entered whole or not at all
// (spans are marked whole), so re-checking its first pixel when it is popped is enough.
template <class Policy>
void scanlineFill(Policy& p, int32_t width, int32_t height, int32_t x, int32_t y) {
  if (!p.enters(p.row(y), x)) return;
  std::vector<Seed> stack;
  stack.push_back({x, y, x, kNoParent, kNoParent, 1});

  auto scan = [&](int32_t row, int32_t from, int32_t to, int32_t left, int32_t right, int32_t dir) {
    const auto r = p.row(row);
    int32_t c = from;
    while (c <= to) {
      c = p.skipClosed(r, c, to + 1);
      if (c > to) break;
      const int32_t start = c;
      c = p.skipOpen(r, c, to + 1);
      stack.push_back({start, row, c - 1, left, right, dir});
    }
  };

  while (!stack.empty()) {
    const Seed s = stack.back();
    stack.pop_back();
    const auto r = p.row(s.y);
    if (!p.enters(r, s.x)) continue;
    int32_t left = s.x, right = s.runEnd;
    while (left > 0 && p.extends(r, left - 1)) --left;
    right = p.extendRight(r, right + 1, width) - 1;
    p.mark(s.y, left, right);

    const int32_t ahead = s.y + s.dir, back = s.y - s.dir;
    if (ahead >= 0 && ahead < height) scan(ahead, left, right, left, right, s.dir);
    // The parent's own columns in the row behind were marked with it; only the overhang is new.
    if (back >= 0 && back < height) {
      scan(back, left, std::min(s.parentLeft - 1, right), left, right, -s.dir);
      scan(back, std::max(s.parentRight + 1, left), right, left, right, -s.dir);
    }
  }
}

struct FillPolicy {
  Image& image;
  uint32_t from, to;
  const uint32_t* row(int32_t y) const { return image.row(y); }
  bool extends(const uint32_t* r, int32_t x) const { return r[x] == from; }
  bool enters(const uint32_t* r, int32_t x) const { return r[x] == from; }
  int32_t extendRight(const uint32_t* r, int32_t x, int32_t end) const { return runOf<true>(r, x, end, from); }
  int32_t skipOpen(const uint32_t* r, int32_t x, int32_t end) const { return runOf<true>(r, x, end, from); }
  int32_t skipClosed(const uint32_t* r, int32_t x, int32_t end) const { return runOf<false>(r, x, end, from); }
  void mark(int32_t y, int32_t left, int32_t right) {
    uint32_t* r = image.row(y);
    std::fill(r + left, r + right + 1, to);
  }
};

struct SelectPolicy {
  const Image& image;
  Image& mask;
  uint32_t from;
  struct Rows {
    const uint32_t* image;
    const uint32_t* mask;
  };
  Rows row(int32_t y) const { return {image.row(y), mask.row(y)}; }
  bool extends(const Rows& r, int32_t x) const { return r.image[x] == from; }
  bool enters(const Rows& r, int32_t x) const { return r.image[x] == from && r.mask[x] != kSelected; }
  int32_t extendRight(const Rows& r, int32_t x, int32_t end) const { return runOf<true>(r.image, x, end, from); }
  int32_t skipOpen(const Rows& r, int32_t x, int32_t end) const {
    return runOfEnterable<true>(r.image, r.mask, x, end, from, kSelected);
  }
  int32_t skipClosed(const Rows& r, int32_t x, int32_t end) const {
    return runOfEnterable<false>(r.image, r.mask, x, end, from, kSelected);
  }
  void mark(int32_t y, int32_t left, int32_t right) {
    uint32_t* r = mask.row(y);
    std::fill(r + left, r + right + 1, kSelected);
  }
};

bool usable(const Image* image) { return image && image->pixels && image->width > 0 && image->height > 0; }

}  // namespace

void floodFill(Image* image, int32_t x, int32_t y, uint32_t from, uint32_t to) {
  if (!usable(image) || from == to) return;
  x = std::clamp(x, 0, image->width - 1);
  y = std::clamp(y, 0, image->height - 1);
  FillPolicy p{*image, from, to};
  scanlineFill(p, image->width, image->height, x, y);
}

void floodSelect(const Image* image, int32_t x, int32_t y, uint32_t from, Image* mask) {
  if (!usable(image) || !usable(mask)) return;
  if (mask->width != image->width || mask->height != image->height) return;
  x = std::clamp(x, 0, image->width - 1);
  y = std::clamp(y, 0, image->height - 1);
  SelectPolicy p{*image, *mask, from};
  scanlineFill(p, image->width, image->height, x, y);
}
