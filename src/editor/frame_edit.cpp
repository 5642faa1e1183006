/*
 * Changes whole frames: their cells, durations, order and tags. An edit first checks what could
 * refuse it, then changes the cell grid and the records at the same index, and records the
 * snapshot last so that it holds the finished state. The result of recordHistory is not passed on,
 * so true means the edit was made, not that it can be undone. Durations and tags touch only the
 * records and so also work on lent cells.
 */
#include "editor/frame_edit.h"

#include <algorithm>
#include <utility>

#include "editor/history.h"

namespace {
bool hasFrame(const Document& d) {
  return !d.cells.empty() && d.currentFrame >= 0 && d.currentFrame < frameCount(d);
}
}  // namespace

bool duplicateFrame(Document& d) {
  if (!hasFrame(d) || d.externalCells ||
      !documentShapeAcceptable(d.width, d.height, frameCount(d) + 1, layerCount(d)))
    return false;
  const int from = d.currentFrame;
  // The copies stay out of the grid until each layer has one, so a failed copy leaves the grid as
  // it was.
  std::vector<Image*> copy;
  for (const Image* cell : d.cells[size_t(from)]) {
    Image* made = copyImage(cell);
    if (!made) {
      for (Image* m : copy) destroyImage(m);
      return false;
    }
    markCellChanged(d.changes, made);
    copy.push_back(made);
  }
  d.cells.insert(d.cells.begin() + from + 1, std::move(copy));
  insertFrameRecord(d.records, from + 1, frameAt(d.records, from));
  d.currentFrame = from + 1;
  recordHistory(d);
  return true;
}

bool deleteFrame(Document& d) {
  if (!hasFrame(d) || d.externalCells || frameCount(d) < 2) return false;
  const int gone = d.currentFrame;
  for (Image* cell : d.cells[size_t(gone)]) {
    // Changes are looked up by Image pointer, and a later Image may get the same address, so the
    // entry goes first.
    forgetCell(d.changes, cell);
    destroyImage(cell);
  }
  d.cells.erase(d.cells.begin() + gone);
  removeFrameRecord(d.records, gone);
  // With three frames, deleting frame 2 makes frame 1 current; deleting frame 0 keeps index 0, now
  // the former frame 1.
  d.currentFrame = std::min(gone, lastFrameIndex(d));
  recordHistory(d);
  return true;
}

bool moveFrame(Document& d, int delta) {
  if (!hasFrame(d) || d.externalCells || (delta != -1 && delta != 1)) return false;
  const int from = d.currentFrame, to = from + delta;
  if (to < 0 || to >= frameCount(d)) return false;
  std::swap(d.cells[size_t(from)], d.cells[size_t(to)]);
  swapFrameRecords(d.records, from, to);
  d.currentFrame = to;
  recordHistory(d);
  return true;
}

bool setTag(Document& d, int index, Tag tag) {
  if (d.cells.empty() || index >= int(d.records.tags.size())) return false;
  if (tag.name.empty()) {
    if (index < 0) return false;
    d.records.tags.erase(d.records.tags.begin() + index);
  } else {
    tag.from = std::clamp(tag.from, 0, lastFrameIndex(d));
    // Uses the clamped start as its lower bound: in four frames, 5 to 2 becomes 3 to 3.
    tag.to = std::clamp(tag.to, tag.from, lastFrameIndex(d));
    if (index < 0) {
      d.records.tags.push_back(std::move(tag));
    } else {
      d.records.tags[size_t(index)] = std::move(tag);
    }
  }
  recordHistory(d);
  return true;
}

bool setFrameDurations(Document& d, int first, int last, int ms) {
  if (d.cells.empty()) return false;
  first = std::clamp(first, 0, lastFrameIndex(d));
  last = std::clamp(last, first, lastFrameIndex(d));
  for (int f = first; f <= last; ++f) editedFrame(d.records, f).durationMs = std::clamp(ms, kMinFrameMs, kMaxFrameMs);
  recordHistory(d);
  return true;
}
