#include "document/view_changes.h"

void noteStrokeCommitted(ViewChanges& changes, const Image* cell, uint64_t before, uint64_t after,
                         const DamageRect& part) {
  // One stroke after another on the same cell, with no other edit between: one part.
  if (changes.committedCell == cell && changes.committedTo == before && before != 0) {
    changes.committedTo = after;
    changes.committed = unite(changes.committed, part);
    return;
  }
  changes.committedCell = cell;
  changes.committedFrom = before;
  changes.committedTo = after;
  changes.committed = part;
}
