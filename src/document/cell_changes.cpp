/*
 * Numbers the pixel versions of cells from one rising counter and keeps them by cell address, with
 * 0 meaning no entry.
 */
#include "document/cell_changes.h"

uint64_t markCellChanged(CellChanges& changes, const Image* cell) {
  if (!cell) return 0;
  const uint64_t revision = changes.nextRevision++;
  changes.revisions[cell] = revision;
  return revision;
}

void setCellRevision(CellChanges& changes, const Image* cell, uint64_t revision) {
  if (!cell) return;
  if (revision == 0) {
    changes.revisions.erase(cell);
    return;
  }
  changes.revisions[cell] = revision;
  // Keeps the counter above each recorded revision: recording 9 while it stands at 4 moves it to
  // 10, so markCellChanged cannot hand out 9 again.
  if (revision >= changes.nextRevision) changes.nextRevision = revision + 1;
}

uint64_t cellRevision(const CellChanges& changes, const Image* cell) {
  const auto found = changes.revisions.find(cell);
  return found == changes.revisions.end() ? 0 : found->second;
}

void forgetCell(CellChanges& changes, const Image* cell) { changes.revisions.erase(cell); }
