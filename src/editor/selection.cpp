/*
 * Turns mouse gestures and keys into the selection mask, where kSelected marks the chosen pixels
 * and kUnselected the others. A press stores the anchor, passes during the drag draw a preview
 * from it, and the release puts the shape into the mask and sets anchorX back to -1, which stands
 * for no gesture. Whatever changes the mask here also rebuilds the outline and raises
 * outlineVersion.
 */
#include "editor/selection.h"

#include <cmath>

#include "platform/draw.h"
#include "platform/screen.h"
#include "raster/flood_fill.h"
#include "raster/pixel_tools.h"
#include "raster/selection_outline.h"

namespace {
constexpr uint32_t kPreviewColour = 0x646464C8;
// Control characters number the letters from A = 1, so Ctrl+A arrives as the character 1.
const std::string kCtrlA(1, char(1));

// Distance from anchor to mouse: from (10, 10) to (13, 14) it is 5.
float dragRadius(const Document& d, const CanvasPass& pass) {
  const double dx = double(d.anchorX) - pass.pixelX, dy = double(d.anchorY) - pass.pixelY;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// Leaves clearing the old selection to the caller, which is how Ctrl can extend it.
void addReleasedShape(CanvasPass& pass) {
  Document& d = *pass.document;
  Image* mask = d.selectionMask;
  Image* cell = currentCell(d);
  switch (d.selectMode) {
    case SelectRectangle:
      fillBox(mask, d.anchorX, d.anchorY, pass.pixelX, pass.pixelY, kSelected);
      break;
    case SelectDisc:
      fillEllipse(mask, d.anchorX, d.anchorY, dragRadius(d, pass), kSelected);
      break;
    case SelectRegion:
      // The region and the colour come from where the button was released.
      floodSelect(cell, pass.pixelX, pass.pixelY, getPixel(cell, pass.pixelX, pass.pixelY), mask);
      break;
    case SelectSameColor:
      selectByColor(cell, pass.pixelX, pass.pixelY, mask);
      break;
    default:
      break;
  }
}
}  // namespace

void selectPressAndRelease(CanvasPass& pass) {
  Document& d = *pass.document;
  if (d.tool != Select) return;
  const MouseState& m = pass.mouse();
  if (m.leftReleased && d.anchorX != -1) {
    // Ctrl counts at the release, not at the press.
    if (!keyHeld(kScanCtrl)) fillImage(d.selectionMask, kUnselected);
    addReleasedShape(pass);
    updateSelectionOutline(d.selectionMask, d.selectionOutline, true);
    ++d.caches.outlineVersion;
    d.anchorX = -1;
  } else if (m.leftHeld && d.anchorX == -1) {
    // Reached only while no anchor is set, so later held passes keep the press point.
    d.anchorX = pass.pixelX;
    d.anchorY = pass.pixelY;
  }
}

// Region and colour selection depend on the release point alone, so they show no preview.
void drawSelectionPreview(CanvasPass& pass) {
  Document& d = *pass.document;
  if (d.tool != Select || d.anchorX == -1) return;
  if (d.selectMode == SelectRectangle) {
    fillBox(d.selectionPreview, d.anchorX, d.anchorY, pass.pixelX, pass.pixelY, kPreviewColour);
    pass.previewDrawn = true;
  } else if (d.selectMode == SelectDisc) {
    fillEllipse(d.selectionPreview, d.anchorX, d.anchorY, dragRadius(d, pass), kPreviewColour);
    pass.previewDrawn = true;
  }
}

void selectAll(Document& d) {
  fillImage(d.selectionMask, kSelected);
  d.tool = Select;
  updateSelectionOutline(d.selectionMask, d.selectionOutline, true);
  ++d.caches.outlineVersion;
}

void dropSelection(Document& d) {
  if (!d.selectionMask) return;
  // Having no selection means a fully selected mask, so clipping to it leaves the whole cell open
  // to the tools.
  fillImage(d.selectionMask, kSelected);
  // As a new document shows it: no border, tinted only while selecting.
  updateSelectionOutline(d.selectionMask, d.selectionOutline, d.tool == Select);
  ++d.caches.outlineVersion;
}

bool selectionHoldsNothing(const Image* mask) {
  // A missing mask does not count as an empty selection.
  if (!mask || !mask->pixels) return false;
  for (int y = 0; y < mask->height; ++y) {
    const uint32_t* row = mask->row(y);
    for (int x = 0; x < mask->width; ++x)
      if (row[x] == kSelected) return false;
  }
  return true;
}

void deleteSelection(Document& d) {
  Image* cell = editedCell(d);
  // The mask first stamps its kSelected pixels into the cell as markers, which the next step turns
  // blank, along with any pixel that already had that value.
  blitKeyed(cell, d.selectionMask, 0, 0);
  replaceColor(cell, kSelected, kBlankPixel);
}

void handleSelectionKeys(CanvasPass& pass) {
  Document& d = *pass.document;
  const std::string& key = pass.panel->lastKey;
  // Works under any tool and switches to Select, so a following Delete clears the whole cell.
  if (key == kCtrlA) selectAll(d);
  else if (key == kKeyDelete && d.tool == Select) deleteSelection(d);
}
