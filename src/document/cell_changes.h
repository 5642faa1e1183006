#pragma once
#include <cstdint>
#include <unordered_map>

#include "platform/image.h"

// Which version of its pixels each cell holds. Every edit gives the cell it touched a new
// revision, never used before in the run, so a file known to hold revision r holds exactly that
// cell's pixels for as long as its revision stays r: saves reuse such files and undo keeps such
// cells without reading a pixel. A cell with no revision (0) is always written and read anew.
struct CellChanges {
  uint64_t nextRevision = 1;
  std::unordered_map<const Image*, uint64_t> revisions;
};

// Gives the cell a fresh revision: its pixels changed (or it is new) and no file holds them yet.
uint64_t markCellChanged(CellChanges& changes, const Image* cell);
// Records that the cell holds the pixels of `revision` (a load from a file known to hold them).
void setCellRevision(CellChanges& changes, const Image* cell, uint64_t revision);
uint64_t cellRevision(const CellChanges& changes, const Image* cell);
// Drops a cell that is being released, so an Image later made at its address starts unknown.
void forgetCell(CellChanges& changes, const Image* cell);
