// The timeline strip: every cell as a thumbnail, scrolled to follow the current frame.
#include "editor/timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <unordered_set>
#include <vector>

#include "document/thumbnail_cache.h"

#include "platform/draw.h"
#include "raster/rotate_scale_blit.h"
#include "ui/panel_input_key.h"

namespace {
constexpr uint32_t kCurrentFrame = 0xFF8C8C8C;
constexpr uint32_t kCurrentCell = 0xFFDF4A16;
constexpr uint32_t kInk = 0xFF000000;
constexpr uint32_t kPastReference = 0xFFFF0000;
constexpr float kThumbnailScale = 0.2f;
constexpr uint32_t kNumber = 0xFFF0F0F0, kNumberPlate = 0xFF202020;

// Nearest integer, halves to even (the default rounding mode).
int64_t roundHalfEven(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

// One thumbnail as the strip draws it, in drawing order.
struct Thumbnail {
  int64_t x, y;
  int frame, layer;
  const Image* cell;
};

struct Strip {
  int64_t cw, ch;
  std::vector<Thumbnail> thumbnails;
};

Strip layOut(const Document& document, const Image& target) {
  Strip strip;
  strip.cw = roundHalfEven(document.width / 4.0);
  strip.ch = roundHalfEven(document.height / 4.0);
  for (int i = 0; i <= lastFrameIndex(document); ++i) {
    // The frame before the current one is the leftmost column.
    const int64_t x = strip.cw * i - strip.cw * (int64_t(document.currentFrame) - 1);
    // Columns wholly outside the panel would be clipped away entirely (the frame
    // number can be wider than a tiny cell, hence the margin).
    if (x + std::max<int64_t>(strip.cw, 64) < 0 || x > target.width) continue;
    for (int j = 0; j <= lastLayerIndex(document); ++j) {
      const int64_t y = strip.ch * j + 10;
      if (y > target.height) break;
      const Image* cell = size_t(j) < document.cells[size_t(i)].size() ? document.cells[size_t(i)][size_t(j)] : nullptr;
      strip.thumbnails.push_back({x, y, i, j, cell});
    }
  }
  return strip;
}

// The cell at thumbnail size, scaled down by area: each pixel is the alpha-weighted mean colour
// of the cell pixels it covers, with the strongest alpha among them, so a 1-pixel line still
// shows (point sampling would drop four of five).
Image* areaThumbnail(const Image& cell, int width, int height) {
  Image* out = createImage(width, height, kBlankPixel);
  if (!out) return nullptr;
  for (int ty = 0; ty < height; ++ty) {
    const int y0 = int(int64_t(ty) * cell.height / height), y1 = std::max(y0 + 1, int(int64_t(ty + 1) * cell.height / height));
    uint32_t* row = out->row(ty);
    for (int tx = 0; tx < width; ++tx) {
      const int x0 = int(int64_t(tx) * cell.width / width), x1 = std::max(x0 + 1, int(int64_t(tx + 1) * cell.width / width));
      uint64_t r = 0, g = 0, b = 0, weight = 0;
      uint32_t alpha = 0;
      for (int y = y0; y < y1; ++y) {
        const uint32_t* src = cell.row(y);
        for (int x = x0; x < x1; ++x) {
          const uint32_t p = src[x], a = p >> 24;
          if (!a) continue;
          alpha = std::max(alpha, a);
          r += uint64_t((p >> 16) & 0xFF) * a;
          g += uint64_t((p >> 8) & 0xFF) * a;
          b += uint64_t(p & 0xFF) * a;
          weight += a;
        }
      }
      if (weight)
        row[tx] = (alpha << 24) | uint32_t((r + weight / 2) / weight) << 16 | uint32_t((g + weight / 2) / weight) << 8 |
                  uint32_t((b + weight / 2) / weight);
    }
  }
  return out;
}

// The thumbnail over the strip at (left, top): opaque pixels exactly as they are, the others
// blended as the graphics layer blends.
void drawThumbnail(Image& target, const Image& small, int left, int top) {
  for (int y = std::max(0, -top); y < small.height && top + y < target.height; ++y) {
    const uint32_t* src = small.row(y);
    uint32_t* dst = target.row(top + y);
    for (int x = std::max(0, -left); x < small.width && left + x < target.width; ++x) {
      const uint32_t s = src[x], a = s >> 24;
      if (a == 255) {
        dst[left + x] = s;
      } else if (a) {
        const uint32_t d = dst[left + x];
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const int32_t sc = int32_t((s >> shift) & 0xFF), dc = int32_t((d >> shift) & 0xFF);
          out |= uint32_t(dc + ((sc - dc) * int32_t(a) >> 8)) << shift;
        }
        dst[left + x] = out;
      }
    }
  }
}

int thumbnailSide(int side) { return std::max(1, int(roundHalfEven(side * double(kThumbnailScale)))); }

// The cached small copy of the cell, made anew when the cell's pixels changed (a cell without
// a revision is made every time and not kept).
const Image* thumbnailOf(Document& document, const Image* cell) {
  if (!cell || !cell->pixels || cell->width <= 0 || cell->height <= 0) return nullptr;
  auto& cache = document.caches.thumbnails;
  if (!cache) cache = std::make_shared<ThumbnailCache>();
  const uint64_t revision = cellRevision(document.changes, cell);
  ThumbnailCache::Entry& entry = cache->entries[cell];
  const int w = thumbnailSide(cell->width), h = thumbnailSide(cell->height);
  if (revision && entry.revision == revision && entry.thumbnail && entry.thumbnail->width == w &&
      entry.thumbnail->height == h)
    return entry.thumbnail;
  destroyImage(entry.thumbnail);
  entry.thumbnail = areaThumbnail(*cell, w, h);
  entry.revision = revision;
  return entry.thumbnail;
}

// Drops the copies of cells the document no longer holds, once they outnumber its cells.
void pruneThumbnails(Document& document) {
  auto& cache = document.caches.thumbnails;
  const size_t cells = size_t(frameCount(document)) * size_t(std::max(1, layerCount(document)));
  if (!cache || cache->entries.size() <= 2 * cells + 16) return;
  std::unordered_set<const Image*> live;
  for (const auto& frame : document.cells) live.insert(frame.begin(), frame.end());
  for (auto it = cache->entries.begin(); it != cache->entries.end();) {
    if (live.count(it->first)) {
      ++it;
    } else {
      destroyImage(it->second.thumbnail);
      it = cache->entries.erase(it);
    }
  }
}

int clampToInt(int64_t v) { return int(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30)); }

// Every pixel drawing the thumbnail may touch: its box, its number and its picture.
DamageRect thumbnailBounds(const Strip& strip, const Thumbnail& t) {
  DamageRect r{clampToInt(t.x), clampToInt(t.y), clampToInt(t.x + strip.cw + 1), clampToInt(t.y + strip.ch + 1)};
  r = unite(r, {clampToInt(t.x), clampToInt(t.y), clampToInt(t.x + 8 * int64_t(std::to_string(t.frame).size())),
                clampToInt(t.y + 8)});
  if (t.cell) {
    const int64_t cx = roundHalfEven(double(t.x) + double(strip.cw) / 2);
    const int64_t cy = roundHalfEven(double(t.y) + double(strip.ch) / 2);
    const int64_t half = int64_t(std::ceil(std::max(t.cell->width, t.cell->height) * kThumbnailScale / 2)) + 3;
    r = unite(r, {clampToInt(cx - half), clampToInt(cy - half), clampToInt(cx + half + 1), clampToInt(cy + half + 1)});
  }
  return r;
}

// The strip as a full drawing would leave it inside `clip` (within the image).
void drawStrip(Document& document, Image& target, const Strip& strip, const DamageRect& clip, int32_t ownReference) {
  Image part = imagePart(target, clip);
  const double dx = -clip.x0, dy = -clip.y0;
  fillImage(&part, kPanelClearColour);
  for (const Thumbnail& t : strip.thumbnails) {
    if (intersect(thumbnailBounds(strip, t), clip).empty()) continue;
    const double x = double(t.x) + dx, y = double(t.y) + dy, x2 = x + double(strip.cw), y2 = y + double(strip.ch);
    const bool currentColumn = t.frame == document.currentFrame;
    if (currentColumn) fillBox(&part, x, y, x2, y2, kCurrentFrame);
    if (currentColumn && t.layer == document.currentLayer) fillBox(&part, x, y, x2, y2, kCurrentCell);
    if (const Image* small = thumbnailOf(document, t.cell)) {
      const double cx = double(roundHalfEven(double(t.x) + double(strip.cw) / 2)) + dx;
      const double cy = double(roundHalfEven(double(t.y) + double(strip.ch) / 2)) + dy;
      drawThumbnail(part, *small, int(std::floor(cx - small->width / 2.0)), int(std::floor(cy - small->height / 2.0)));
    }
    // Light on a dark plate, readable over any drawing and either highlight.
    const std::string number = std::to_string(t.frame);
    fillBox(&part, x, y, x + 8 * double(number.size()) - 1, y + 7, kNumberPlate);
    drawText(&part, x, y, number, t.frame >= ownReference ? kPastReference : kNumber);
    drawBox(&part, x, y, x2, y2, kInk);
  }
}

constexpr size_t kPerThumbnail = 4;

// The strip's layout, then each thumbnail's picture by its cell and the cell's revision.
PanelInputKey stripInputs(const Document& document, const Panel& timeline, const Strip& strip, int32_t ownReference) {
  PanelInputKey key;
  addPanelImage(key, timeline);
  key.add(document.width).add(document.height).add(document.currentFrame).add(document.currentLayer);
  key.add(lastFrameIndex(document)).add(lastLayerIndex(document)).add(ownReference);
  key.add(int64_t(strip.thumbnails.size()));
  for (const Thumbnail& t : strip.thumbnails) {
    key.addPointer(t.cell).add(int64_t(cellRevision(document.changes, t.cell)));
    key.add(t.cell ? t.cell->width : 0).add(t.cell ? t.cell->height : 0);
  }
  return key;
}
}  // namespace

bool timelineInput(Document& document, Panel& timeline, TimelineDrag& drag) {
  const MouseState& m = timeline.mouse;
  if (!m.leftHeld && !m.leftPressed) {
    drag.pressFrame = -1;
    return false;
  }
  if (document.cells.empty() || timeline.state != 0) return false;
  const int64_t cw = roundHalfEven(document.width / 4.0), ch = roundHalfEven(document.height / 4.0);
  if (cw <= 0 || ch <= 0) return false;
  const int frameBefore = document.currentFrame, layerBefore = document.currentLayer;
  if (m.leftPressed) {
    drag.pressFrame = -1;
    if (!timeline.mouseInside || pressMovesPanel(timeline, m) || pressResizesPanel(timeline, m)) return false;
    // The inverse of layOut: the frame before the current one is the leftmost column.
    const int64_t x = m.x, y = m.y - 10;
    const auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    const int64_t frame = floorDiv(x, cw) + document.currentFrame - 1, layer = floorDiv(y, ch);
    if (y < 0 || frame < 0 || frame > lastFrameIndex(document) || layer > lastLayerIndex(document)) return false;
    document.currentFrame = int32_t(frame);
    document.currentLayer = int32_t(layer);
    drag.pressFrame = int32_t(frame);
    drag.pressX = m.x;
  } else if (drag.pressFrame >= 0) {
    const int64_t moved = m.x - drag.pressX;
    const int64_t steps = moved >= 0 ? moved / cw : -((-moved) / cw);
    document.currentFrame = int32_t(std::clamp<int64_t>(drag.pressFrame + steps, 0, lastFrameIndex(document)));
  }
  return document.currentFrame != frameBefore || document.currentLayer != layerBefore;
}

void drawTimeline(Document& document, Panel& timeline, int32_t ownReference) {
  Image* target = timeline.image;
  if (!target) return;
  const Strip strip = layOut(document, *target);
  PanelInputKey key = stripInputs(document, timeline, strip, ownReference);
  const DamageRect whole{0, 0, target->width, target->height};
  const std::vector<int64_t>& was = timeline.drawnKey;
  const size_t layoutSize = key.values.size() - kPerThumbnail * strip.thumbnails.size();
  if (was.size() == key.values.size() && std::equal(was.begin(), was.begin() + layoutSize, key.values.begin())) {
    // The same layout: only the thumbnails whose cell changed are drawn again. A cell
    // without a revision cannot tell, so it is drawn every time.
    Damage changed;
    for (size_t k = 0; k < strip.thumbnails.size(); ++k) {
      const size_t at = layoutSize + kPerThumbnail * k;
      const bool same = std::equal(was.begin() + at, was.begin() + at + kPerThumbnail, key.values.begin() + at);
      if (!same || key.values[at + 1] == 0) changed.add(thumbnailBounds(strip, strip.thumbnails[k]));
    }
    changed.clipTo(target->width, target->height);
    for (const DamageRect& r : changed.rects) {
      drawStrip(document, *target, strip, r, ownReference);
      markPanelDirty(timeline, r);
    }
    timeline.drawnKey = std::move(key.values);
    return;
  }
  timeline.drawnKey = std::move(key.values);
  drawStrip(document, *target, strip, whole, ownReference);
  markPanelDirty(timeline);
  pruneThumbnails(document);
}
