/*
 * Condenses a document into a value that can be compared with an earlier one, taking a revision
 * number for each cell instead of its pixels.
 */
#include "app/saved_content.h"

#include "storage/timing_file.h"

SavedContent contentOf(const Document& d) {
  SavedContent c;
  c.width = d.width;
  c.height = d.height;
  c.cells.reserve(d.cells.size());
  for (const std::vector<Image*>& frame : d.cells) {
    std::vector<uint64_t>& revisions = c.cells.emplace_back();
    revisions.reserve(frame.size());
    for (const Image* cell : frame) revisions.push_back(cellRevision(d.changes, cell));
  }
  c.records = timingFileText(d.records);
  return c;
}
