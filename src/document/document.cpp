/*
 * Makes and frees a document's pixel storage and decides which grid sizes the machine can hold. A
 * document starts with initDocument, gets its working Images once width and height are set, and
 * ends with destroyDocument. documentShapeAcceptable asks documentShapeProblem, which weighs
 * documentBytes against a budget taken from physical memory.
 */
#include "document/document.h"

#include <cstdio>
#include <utility>

#include "platform/machine_memory.h"

#include "document/cell_file_cache.h"

// Assigning a fresh Document frees no Image, so one in use goes through destroyDocument first.
void initDocument(Document& document) {
  document = Document{};
  document.caches.cellFiles = std::make_shared<CellFileCache>();
}

bool createWorkingImages(Document& document) {
  const int w = document.width, h = document.height;
  Image* made[7] = {
      createImage(w, h, kBlankPixel),  // viewImage
      createImage(w, h, kSelected),    // selectionMask: everything selected
      createImage(w, h, 0x00000000),   // selectionOutline
      createImage(w, h, 0x00000000),   // selectionPreview
      createImage(w, h, kKeyColour),   // strokeLayer
      createImage(w, h, 0x00000000),   // clipboard
      createImage(w, h, 0x00000000),   // movePiece
  };
  // No old Image is touched until all seven exist, so a failure leaves the document as it was.
  for (Image* image : made) {
    if (image) continue;
    for (Image* other : made) destroyImage(other);
    return false;
  }
  // Same order as made: index i pairs each new Image with its slot.
  Image** slots[7] = {&document.viewImage,        &document.selectionMask, &document.selectionOutline,
                      &document.selectionPreview, &document.strokeLayer,   &document.clipboard,
                      &document.movePiece};
  for (int i = 0; i < 7; ++i) {
    destroyImage(*slots[i]);
    *slots[i] = made[i];
  }
  ++document.caches.workingImagesVersion;
  return true;
}

// Width and height stay put, so the caller keeps the sizes matched.
void swapWorkingImages(Document& a, Document& b) {
  std::swap(a.viewImage, b.viewImage);
  std::swap(a.selectionMask, b.selectionMask);
  std::swap(a.selectionOutline, b.selectionOutline);
  std::swap(a.selectionPreview, b.selectionPreview);
  std::swap(a.strokeLayer, b.strokeLayer);
  std::swap(a.clipboard, b.clipboard);
  std::swap(a.movePiece, b.movePiece);
  ++a.caches.workingImagesVersion;
  ++b.caches.workingImagesVersion;
}

void releaseCells(Document& document) {
  if (!document.externalCells) {
    for (auto& frame : document.cells) {
      for (Image* cell : frame) {
        // Forgotten before it is freed, since a later Image may get the same address.
        forgetCell(document.changes, cell);
        destroyImage(cell);
      }
    }
  }
  document.cells.clear();
}

void destroyDocument(Document& document) {
  releaseCells(document);
  for (Image** slot : {&document.viewImage, &document.selectionMask, &document.selectionOutline,
                       &document.selectionPreview, &document.strokeLayer, &document.clipboard, &document.movePiece}) {
    destroyImage(*slot);
    *slot = nullptr;
  }
  document.caches.cellFiles.reset();
}

Image* newBlankCell(Document& document) {
  Image* cell = createImage(document.width, document.height, kBlankPixel);
  markCellChanged(document.changes, cell);
  return cell;
}

// Each count is bounded before it is multiplied: frames * layers stays within 10000 x 256, and
// documentBytes cannot wrap.
ShapeProblem documentShapeProblem(int64_t width, int64_t height, int64_t frames, int64_t layers,
                                  uint64_t memoryBudget) {
  if (width <= 0 || height <= 0 || frames < 1 || layers < 1) return ShapeProblem::NoGrid;
  if (!imageSizeAcceptable(width, height) || width * height > kMaxCellPixels) return ShapeProblem::CellTooLarge;
  if (frames > kMaxFrames) return ShapeProblem::TooManyFrames;
  if (layers > kMaxLayers) return ShapeProblem::TooManyLayers;
  if (frames * layers > kMaxCells) return ShapeProblem::TooManyCells;
  if (documentBytes(width, height, frames, layers) > memoryBudget) return ShapeProblem::TooLittleMemory;
  return ShapeProblem::None;
}

// The 7 is the working Images: 10 frames of 2 layers at 100 x 100 take 27 x 10,000 x 4 = 1,080,000
// bytes.
uint64_t documentBytes(int64_t width, int64_t height, int64_t frames, int64_t layers) {
  // Within the limits above this stays far below 2^64 (10^4 x 256 x 2^24 x 4 < 2^58).
  return (uint64_t(frames) * uint64_t(layers) + 7) * uint64_t(width) * uint64_t(height) * 4;
}

// Divides before multiplying, so the product cannot exceed the total: 8 GB gives 6 GB.
uint64_t documentMemoryBudget() {
  const uint64_t total = physicalMemoryBytes();
  // A machine that will not say is taken to have 4 GB.
  return (total ? total : uint64_t(4) << 30) / 4 * kDocumentMemoryQuarters;
}

bool documentShapeAcceptable(int64_t width, int64_t height, int64_t frames, int64_t layers) {
  return documentShapeProblem(width, height, frames, layers, documentMemoryBudget()) == ShapeProblem::None;
}

std::string memoryText(uint64_t bytes) {
  const double mb = double(bytes) / (1024.0 * 1024.0);
  char text[32];
  // 1536 MB reads "1.5 GB"; anything under 1 MB, zero included, reads "1 MB".
  if (mb >= 1024.0) std::snprintf(text, sizeof text, "%.1f GB", mb / 1024.0);
  else std::snprintf(text, sizeof text, "%.0f MB", mb < 1.0 ? 1.0 : mb);
  return text;
}
