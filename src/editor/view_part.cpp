#include "editor/view_part.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/draw.h"

namespace {
// The box of the pixels that show, where `shown` gives a pixel that shows a non-zero value.
// A row is first tested whole (one sweep the compiler turns into vector code): most rows of
// a stroke layer or a preview show nothing.
template <typename Shown>
DamageRect boxWhere(const Image& image, Shown shown, DamageRect within) {
  within = intersect(within, {0, 0, image.width, image.height});
  DamageRect box;
  for (int y = within.y0; y < within.y1; ++y) {
    const uint32_t* row = image.row(y);
    uint32_t any = 0;
    for (int x = within.x0; x < within.x1; ++x) any |= shown(row[x]);
    if (any == 0) continue;
    int from = within.x0, to = within.x1;
    while (shown(row[from]) == 0) ++from;
    while (shown(row[to - 1]) == 0) --to;
    box = unite(box, {from, y, to, y + 1});
  }
  return box;
}
template <typename Shown>
DamageRect boxWhere(const Image& image, Shown shown) {
  return boxWhere(image, shown, {0, 0, image.width, image.height});
}

// Every pixel but the exact clear value counts, though only the others show: the box then
// also tells where clearing the Image again has to write.
DamageRect strokePixels(const Image& stroke) {
  return boxWhere(stroke, [](uint32_t p) { return p ^ kKeyColour; });
}
DamageRect previewPixels(const Image& preview) {
  return boxWhere(preview, [](uint32_t p) { return p ^ kBlankPixel; });
}

void noteClearedOutside(ViewChanges::ClearedOutside& known, const Image* image, uint64_t version,
                        const DamageRect& drawn) {
  known.of = image;
  known.version = version;
  known.drawn = drawn;
}

void clearOutsideKnown(Image* image, uint64_t version, ViewChanges::ClearedOutside& known, uint32_t value) {
  if (!image) return;
  if (known.of == image && known.version == version) {
    const DamageRect& r = known.drawn;
    if (!r.empty()) fillBox(image, r.x0, r.y0, r.x1 - 1, r.y1 - 1, value);
  } else {
    fillImage(image, value);
  }
}
}  // namespace

DamageRect viewPartToCompose(Document& d, bool onionSkin, bool previewDrawn) {
  ViewChanges& changes = d.caches.viewChanges;
  const Image* current = currentCell(d);
  const uint64_t revision = cellRevision(d.changes, current);
  bool known = revision != 0;
  std::vector<int64_t> from = {int64_t(reinterpret_cast<intptr_t>(d.viewImage)), int64_t(d.caches.workingImagesVersion),
                               int64_t(d.caches.outlineVersion), d.width, d.height, onionSkin, d.onionTinted, d.onion.on, d.onion.range,
                               d.currentFrame, d.currentLayer, frameCount(d)};
  // How each layer shows: a hidden one, or one at another opacity, changes every pixel.
  for (int l = 0; l < layerCount(d); ++l)
    from.push_back(layerShows(d.records, l) ? layerAt(d.records, l).opacity : -1);
  // Every frame the view may show, with or without the onion skin and its tint.
  for (int f = std::max(0, d.currentFrame - OnionSkin::kMaxRange);
       f <= std::min(lastFrameIndex(d), d.currentFrame + OnionSkin::kMaxRange); ++f) {
    from.push_back(int64_t(d.cells[size_t(f)].size()));
    for (const Image* cell : d.cells[size_t(f)]) {
      from.push_back(int64_t(reinterpret_cast<intptr_t>(cell)));
      if (cell == current) {
        from.push_back(-1);  // told apart by the strokes committed into it, below
        continue;
      }
      const uint64_t r = cellRevision(d.changes, cell);
      known = known && r != 0;
      from.push_back(int64_t(r));
    }
  }
  const DamageRect stroke = strokePixels(*d.strokeLayer);
  const DamageRect preview = previewDrawn ? previewPixels(*d.selectionPreview) : DamageRect{};
  const DamageRect whole{0, 0, d.width, d.height};

  DamageRect part;
  bool partial = known && from == changes.composedFrom;
  if (partial && revision != changes.composedCellRevision) {
    // Only strokes may have changed the current cell, all of them noted.
    partial = changes.committedCell == current && changes.committedFrom == changes.composedCellRevision &&
              changes.committedTo == revision;
    part = changes.committed;
  }
  if (partial) {
    for (const DamageRect& r : {stroke, changes.strokeShown, preview, changes.previewShown}) part = unite(part, r);
    part = intersect(part, whole);
  } else {
    part = whole;
  }
  changes.composedFrom = std::move(from);
  changes.composedCellRevision = revision;
  changes.strokeShown = stroke;
  changes.previewShown = preview;
  changes.committedCell = nullptr;
  noteClearedOutside(changes.strokeLayer, d.strokeLayer, d.caches.workingImagesVersion, stroke);
  // A preview not drawn this pass is as its clear left it.
  if (previewDrawn) noteClearedOutside(changes.selectionPreview, d.selectionPreview, d.caches.workingImagesVersion, preview);
  return part;
}

void noteViewComposed(Document& d, const DamageRect& part) {
  ViewChanges::ShownBox& shows = d.caches.viewChanges.viewShows;
  if (!d.viewImage) {
    shows.of = nullptr;
    return;
  }
  const Image& view = *d.viewImage;
  const DamageRect whole{0, 0, view.width, view.height};
  auto shown = [](uint32_t p) { return p >> 24; };
  const bool known = shows.of == d.viewImage && shows.version == d.caches.workingImagesVersion;
  // Outside the part the view is as it was; a pixel cleared since only leaves the box larger.
  shows.box = known && intersect(part, whole) != whole ? unite(shows.box, boxWhere(view, shown, part))
                                                        : boxWhere(view, shown);
  shows.of = d.viewImage;
  shows.version = d.caches.workingImagesVersion;
}

DamageRect viewShownBox(const Document& d) {
  if (!d.viewImage) return {};
  const ViewChanges::ShownBox& shows = d.caches.viewChanges.viewShows;
  if (shows.of == d.viewImage && shows.version == d.caches.workingImagesVersion) return shows.box;
  return {0, 0, d.viewImage->width, d.viewImage->height};
}

void forgetComposedView(Document& d) {
  d.caches.viewChanges.viewShows.of = nullptr;
  d.caches.viewChanges.composedFrom.clear();
  d.caches.viewChanges.strokeLayer.of = nullptr;
  d.caches.viewChanges.selectionPreview.of = nullptr;
}

void clearStrokeLayer(Document& d) {
  clearOutsideKnown(d.strokeLayer, d.caches.workingImagesVersion, d.caches.viewChanges.strokeLayer, kKeyColour);
  // The tools draw on it next; what they drew is known again once it is composed.
  d.caches.viewChanges.strokeLayer.of = nullptr;
}

void clearSelectionPreview(Document& d) {
  clearOutsideKnown(d.selectionPreview, d.caches.workingImagesVersion, d.caches.viewChanges.selectionPreview, kBlankPixel);
  noteClearedOutside(d.caches.viewChanges.selectionPreview, d.selectionPreview, d.caches.workingImagesVersion, {});
}
