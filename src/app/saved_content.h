#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "document/document.h"

// What the artist's work is, for telling whether anything changed since the last save:
// the grid's shape and the revision of every cell's pixels (each edit gives its cell a new
// one, and undo back to the saved state brings the saved revisions back), so the test costs
// nothing per pixel; and the layers' names and flags, the durations and the tags. The view (frame, zoom, pan) is not work.
struct SavedContent {
  int32_t width = 0, height = 0;
  std::vector<std::vector<uint64_t>> cells;
  std::string records;  // the layers, durations and tags as the save writes them
  bool operator==(const SavedContent&) const = default;
};

SavedContent contentOf(const Document& document);
