#include "editor/document_edit.h"

#include <algorithm>

#include "editor/history.h"

namespace {

constexpr int kSkinPartSide = 100;

// A new frame of blank cells, or an empty list when memory is short.
std::vector<Image*> blankFrame(Document& document, int layers) {
  std::vector<Image*> frame;
  for (int l = 0; l < layers; ++l) {
    Image* cell = newBlankCell(document);
    if (!cell) {
      for (Image* made : frame) destroyImage(made);
      return {};
    }
    frame.push_back(cell);
  }
  return frame;
}

bool canGrow(const Document& document, int frames, int layers) {
  return !document.cells.empty() && !document.externalCells &&
         documentShapeAcceptable(document.width, document.height, frames, layers);
}

bool insertFrameAt(Document& document, int index) {
  if (!canGrow(document, frameCount(document) + 1, layerCount(document))) return false;
  std::vector<Image*> frame = blankFrame(document, layerCount(document));
  if (frame.empty()) return false;
  index = std::clamp(index, 0, frameCount(document));
  document.cells.insert(document.cells.begin() + index, std::move(frame));
  insertFrameRecord(document.records, index, Frame{});
  return true;
}

}  // namespace

bool newDocument(Document& document, int width, int height) {
  width = std::clamp(width, 1, kMaxImageSide);
  height = std::clamp(height, 1, kMaxImageSide);
  if (int64_t(width) * height > kMaxCellPixels) height = static_cast<int>(kMaxCellPixels / width);
  Document fresh;
  fresh.width = width;
  fresh.height = height;
  Image* cell = newBlankCell(fresh);
  if (!cell || !createWorkingImages(fresh)) {
    destroyImage(cell);
    return false;
  }
  releaseCells(document);
  document.externalCells = false;  // the new cell is the Document's own
  document.cells = {{cell}};
  document.records = AnimationRecords{};
  fitRecords(document.records, 1, 1);
  markCellChanged(document.changes, cell);
  swapWorkingImages(document, fresh);
  destroyDocument(fresh);
  document.width = width;
  document.height = height;
  document.currentFrame = 0;
  document.currentLayer = 0;
  document.zoom = 1.0f;
  document.panX = 0;
  document.panY = 0;
  recordHistory(document);
  return true;
}

bool insertFrameAfter(Document& document) {
  // The frame goes after the current one, clamped into the grid like the main loop does.
  const int current = std::clamp(document.currentFrame, 0, std::max(0, lastFrameIndex(document)));
  if (!insertFrameAt(document, current + 1)) return false;
  document.currentFrame = current + 1;
  recordHistory(document);
  return true;
}

bool insertFrameBefore(Document& document) {
  const int current = std::clamp(document.currentFrame, 0, std::max(0, lastFrameIndex(document)));
  if (!insertFrameAt(document, current)) return false;
  document.currentFrame = current;
  recordHistory(document);
  return true;
}

bool appendLayer(Document& document) {
  if (!canGrow(document, frameCount(document), layerCount(document) + 1)) return false;
  std::vector<Image*> added = blankFrame(document, frameCount(document));
  if (added.empty()) return false;
  for (int f = 0; f < frameCount(document); ++f) document.cells[f].push_back(added[f]);
  editedLayer(document.records, lastLayerIndex(document));
  recordHistory(document);
  return true;
}

bool attachImageList(Document& document, const std::vector<Image*>& images) {
  if (images.empty() || static_cast<int64_t>(images.size()) > kMaxFrames) return false;
  for (const Image* image : images) {
    if (!image || !image->pixels || image->width != kSkinPartSide || image->height != kSkinPartSide) return false;
  }
  if (!document.externalCells) {
    if (!newDocument(document, kSkinPartSide, kSkinPartSide)) return false;
    releaseCells(document);  // the blank cell newDocument made is the Document's own
    document.externalCells = true;
  }
  document.width = kSkinPartSide;
  document.height = kSkinPartSide;
  document.cells.clear();  // any earlier list is the caller's: dropped, never freed
  for (Image* image : images) {
    document.cells.push_back({image});
    // A picture seen for the first time gets a revision, so that what is drawn from it can
    // tell when it changes.
    if (cellRevision(document.changes, image) == 0) markCellChanged(document.changes, image);
  }
  document.records = AnimationRecords{};
  fitRecords(document.records, frameCount(document), 1);
  // The pictures get a history of their own that starts from them as they are, so the
  // first stroke on a part can be undone.
  document.historyPosition = 0;
  document.historyTop = 0;
  recordHistory(document);
  return true;
}
