#include "editor/clip_to_selection.h"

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
  bool wrote = false;
  // One pass does both steps: the clipped stroke stays in the layer, since the view shows it.
  for (int y = 0; y < document.height; ++y) {
    const uint32_t* m = mask->row(y);
    uint32_t* s = stroke->row(y);
    uint32_t* c = cell->row(y);
    for (int x = 0; x < document.width; ++x) {
      if (m[x] != kSelected) {
        s[x] = kKeyColour;
      } else if (!isKeyColour(s[x])) {
        c[x] = s[x];
        wrote = true;
      }
    }
  }
  // A pass that put no pixel into the cell leaves its files valid.
  if (wrote) markCellChanged(document.changes, cell);
}
