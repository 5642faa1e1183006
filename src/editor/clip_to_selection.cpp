#include "editor/clip_to_selection.h"

#include <algorithm>

void clipToSelection(const Document& document, Image* image) {
  const Image* mask = document.selectionMask;
  if (!mask || !image) return;
  const int width = image->width < mask->width ? image->width : mask->width;
  const int height = image->height < mask->height ? image->height : mask->height;
  for (int y = 0; y < height; ++y) {
    const uint32_t* m = mask->row(y);
    uint32_t* p = image->row(y);
    for (int x = 0; x < width; ++x) {
      if (m[x] != kSelected) p[x] = kKeyColour;
    }
  }
}

void commitStroke(Document& document) {
  const Image* mask = document.selectionMask;
  Image* stroke = document.strokeLayer;
  Image* cell = currentCell(document);
  DamageRect wrote;
  // A stroke covers few rows of the layer: rows of key colour change nothing.
  // One pass does both steps: the clipped stroke stays in the layer, since the view shows it.
  for (int y = 0; y < document.height; ++y) {
    const uint32_t* m = mask->row(y);
    uint32_t* s = stroke->row(y);
    uint32_t* c = cell->row(y);
    int rowFrom = document.width, rowTo = 0;
    // The whole row is tested first, in one sweep the compiler turns into vector code.
    uint32_t notKey = 0;
    for (int x = 0; x < document.width; ++x) notKey |= (s[x] & 0x00FFFFFFu) ^ 0x00FF00FFu;
    if (notKey == 0) continue;
    for (int x = 0; x < document.width; ++x) {
      if (m[x] != kSelected) {
        s[x] = kKeyColour;
      } else if (!isKeyColour(s[x])) {
        c[x] = s[x];
        rowFrom = std::min(rowFrom, x);
        rowTo = x + 1;
      }
    }
    if (rowFrom < rowTo) wrote = unite(wrote, {rowFrom, y, rowTo, y + 1});
  }
  // A pass that put no pixel into the cell leaves its files valid.
  if (wrote.empty()) return;
  const uint64_t before = cellRevision(document.changes, cell);
  const uint64_t after = markCellChanged(document.changes, cell);
  noteStrokeCommitted(document.caches.viewChanges, cell, before, after, wrote);
}
