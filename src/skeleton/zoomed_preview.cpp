#include "skeleton/zoomed_preview.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "raster/rotate_scale_blit.h"
#include "ui/panel.h"

namespace {
// Learns once per preview picture what the view needs of it: where it is not the key colour,
// and whether any such pixel has an alpha that blends.
void notePreview(ZoomedPreview& z, const std::shared_ptr<Image>& preview) {
  z.from = preview;
  z.texels = {};
  z.copyIsExact = true;
  for (int y = 0; y < preview->height; ++y) {
    const uint32_t* row = preview->row(y);
    int x0 = preview->width, x1 = 0;
    for (int x = 0; x < preview->width; ++x) {
      if (isKeyColour(row[x])) continue;
      const uint32_t a = row[x] >> 24;
      z.copyIsExact = z.copyIsExact && (a == 0 || a == 255);
      if (x < x0) x0 = x;
      x1 = x + 1;
    }
    if (x0 < x1) z.texels = unite(z.texels, {x0, y, x1, y + 1});
  }
  z.shownOnce = z.made = false;
}

// Enlarges the preview into the kept image at the very target coordinates it has on the view
// (the image is the view's size), so every pixel samples the texel it samples there.
bool makeImage(ZoomedPreview& z, const DamageRect& reach, float zoom) {
  if (!z.image || z.image->width != z.width || z.image->height != z.height) {
    z.image = sharedImage(createImage(z.width, z.height, kKeyColour));
    z.reach = {};
    if (!z.image) return false;
  } else if (!z.reach.empty()) {
    Image old = imagePart(*z.image, z.reach);
    fillImage(&old, kKeyColour);
  }
  z.reach = intersect(reach, {0, 0, z.width, z.height});
  if (!z.reach.empty())
    rotateScaleBlitClipped(z.image.get(), z.reach, z.x, z.y, z.from.get(), zoom, zoom, 0.0f, false, false, true, 255);
  z.runs.clear();
  z.rowRuns.assign(1, 0);
  const size_t rowBytes = size_t(z.reach.x1 - z.reach.x0) * 4;
  for (int y = z.reach.y0; y < z.reach.y1; ++y) {
    const uint32_t* row = z.image->row(y);
    // An enlarged texel row repeats: a row like the one above has its runs.
    const size_t above = z.rowRuns.size() - 1;
    if (y > z.reach.y0 && std::memcmp(row + z.reach.x0, z.image->row(y - 1) + z.reach.x0, rowBytes) == 0) {
      for (uint32_t k = z.rowRuns[above - 1]; k < z.rowRuns[above]; ++k) {
        const ZoomedPreview::Run run = z.runs[k];
        z.runs.push_back(run);
      }
      z.rowRuns.push_back(uint32_t(z.runs.size()));
      continue;
    }
    for (int x = z.reach.x0; x < z.reach.x1;) {
      if (isKeyColour(row[x])) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < z.reach.x1 && !isKeyColour(row[x])) ++x;
      z.runs.push_back({start, x});
    }
    z.rowRuns.push_back(uint32_t(z.runs.size()));
  }
  z.made = true;
  return true;
}

// A keyed copy of the kept image onto the view inside `where` (within its reach).
void copyRuns(const ZoomedPreview& z, Image* view, const DamageRect& where) {
  for (int y = where.y0; y < where.y1; ++y) {
    const size_t r = size_t(y - z.reach.y0);
    const uint32_t* from = z.image->row(y);
    uint32_t* to = view->row(y);
    for (uint32_t k = z.rowRuns[r]; k < z.rowRuns[r + 1]; ++k) {
      const int x0 = std::max(z.runs[k].x0, where.x0), x1 = std::min(z.runs[k].x1, where.x1);
      if (x0 < x1) std::memcpy(to + x0, from + x0, size_t(x1 - x0) * 4);
    }
  }
}
}  // namespace

DamageRect drawZoomedPreview(ZoomedPreview& z, Image* view, const DamageRect& clip,
                             const std::shared_ptr<Image>& preview, int32_t x, int32_t y, float zoom) {
  if (!view || !preview) return {};
  if (z.from != preview) notePreview(z, preview);
  const uint32_t zoomBits = std::bit_cast<uint32_t>(zoom);
  if (zoomBits != z.zoomBits || x != z.x || y != z.y || view->width != z.width || view->height != z.height) {
    z.zoomBits = zoomBits;
    z.x = x, z.y = y, z.width = view->width, z.height = view->height;
    z.shownOnce = z.made = false;
  }
  // Pixels that only key-coloured texels reach stay as they are: only the parts need drawing.
  const DamageRect reach =
      rotateScaleBlitReach(x, y, preview->width, preview->height, zoom, zoom, 0.0f, false, false, z.texels);
  const DamageRect where = intersect(intersect(clip, reach), {0, 0, view->width, view->height});
  if (where.empty()) return {};
  if (z.copyIsExact && (z.made || (z.shownOnce && makeImage(z, reach, zoom)))) {
    copyRuns(z, view, intersect(where, z.reach));
    return where;
  }
  rotateScaleBlitClipped(view, where, x, y, preview.get(), zoom, zoom, 0.0f, false, false, true, 255);
  z.shownOnce = true;
  return where;
}
