#pragma once
#include <cstdint>
#include <vector>

#include "platform/damage.h"
#include "platform/image.h"

// What the view image was last composed from, and the strokes put into a cell since, so that
// a pass composes again only the part of the view that can have changed.
struct ViewChanges {
  std::vector<int64_t> composedFrom;  // the composition's inputs, but the current cell's revision
  uint64_t composedCellRevision = 0;
  // Where the stroke layer and the selection preview had pixels to show at that composition.
  DamageRect strokeShown, previewShown;
  // Strokes committed into one cell since: the revisions it went from and to, and the part
  // of it they wrote.
  const Image* committedCell = nullptr;
  uint64_t committedFrom = 0, committedTo = 0;
  DamageRect committed;
  // A working Image (of working version `version`) known to hold its clear value outside
  // `drawn`, so that clearing it again clears only there. Unknown while `of` is null.
  struct ClearedOutside {
    const Image* of = nullptr;
    uint64_t version = 0;
    DamageRect drawn;
  } strokeLayer, selectionPreview;
  // The view image (`of`, of working version `version`) has pixels of alpha above 0 only inside
  // `box`, which may be larger. Unknown while `of` is null.
  struct ShownBox {
    const Image* of = nullptr;
    uint64_t version = 0;
    DamageRect box;
  } viewShows;
};

// A stroke wrote `part` of the cell, which went from revision `before` to `after`.
void noteStrokeCommitted(ViewChanges& changes, const Image* cell, uint64_t before, uint64_t after,
                         const DamageRect& part);
