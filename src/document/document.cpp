#include "document/document.h"

#include <utility>

#include "document/cell_file_cache.h"

void initDocument(Document& document) {
  document = Document{};
  document.cellFiles = std::make_shared<CellFileCache>();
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
  for (Image* image : made) {
    if (image) continue;
    for (Image* other : made) destroyImage(other);
    return false;
  }
  Image** slots[7] = {&document.viewImage,        &document.selectionMask, &document.selectionOutline,
                      &document.selectionPreview, &document.strokeLayer,   &document.clipboard,
                      &document.movePiece};
  for (int i = 0; i < 7; ++i) {
    destroyImage(*slots[i]);
    *slots[i] = made[i];
  }
  return true;
}

void swapWorkingImages(Document& a, Document& b) {
  std::swap(a.viewImage, b.viewImage);
  std::swap(a.selectionMask, b.selectionMask);
  std::swap(a.selectionOutline, b.selectionOutline);
  std::swap(a.selectionPreview, b.selectionPreview);
  std::swap(a.strokeLayer, b.strokeLayer);
  std::swap(a.clipboard, b.clipboard);
  std::swap(a.movePiece, b.movePiece);
}

void releaseCells(Document& document) {
  if (!document.externalCells) {
    for (auto& frame : document.cells) {
      for (Image* cell : frame) {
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
  document.cellFiles.reset();
}

Image* newBlankCell(Document& document) {
  Image* cell = createImage(document.width, document.height, kBlankPixel);
  markCellChanged(document.changes, cell);
  return cell;
}

bool documentShapeAcceptable(int64_t width, int64_t height, int64_t frames, int64_t layers) {
  if (!imageSizeAcceptable(width, height) || width * height > kMaxCellPixels) return false;
  if (frames < 1 || layers < 1 || frames > kMaxFrames || layers > kMaxLayers) return false;
  if (frames * layers > kMaxCells) return false;
  return width * height * frames * layers <= kMaxDocumentPixels;
}
