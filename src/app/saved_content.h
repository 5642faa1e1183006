#pragma once
#include <vector>
#include "document/cell_file_cache.h"
#include "document/document.h"

// What the artist's work is, for telling whether anything changed since the last save:
// the grid's shape and every cell's pixels. The view (frame, zoom, pan) is not work.
struct SavedContent {
  int32_t width = 0, height = 0;
  std::vector<std::vector<CellContentKey>> cells;
  bool operator==(const SavedContent&) const = default;
};

SavedContent contentOf(const Document& document);
