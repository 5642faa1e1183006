#include "app/saved_content.h"

#include "storage/cell_hash.h"

SavedContent contentOf(const Document& d) {
  SavedContent c;
  c.width = d.width;
  c.height = d.height;
  c.cells.reserve(d.cells.size());
  for (const std::vector<Image*>& frame : d.cells) {
    std::vector<CellContentKey>& keys = c.cells.emplace_back();
    keys.reserve(frame.size());
    for (const Image* cell : frame) keys.push_back(cellContentKey(cell));
  }
  return c;
}
