#include "editor/clip_to_selection.h"
#include "editor/drawing_tools.h"
#include "platform/draw.h"
#include "raster/flood_fill.h"
#include "raster/pixel_tools.h"

namespace {
// Fill and recolour work on a copy of the cell, clipped first, so the selection's edge acts
// as a wall and nothing outside it can match.
uint32_t copyCellToStroke(CanvasPass& pass) {
  Document& d = *pass.document;
  blitCopy(d.strokeLayer, currentCell(d), 0, 0);
  clipToSelection(d, d.strokeLayer);
  return getPixel(d.strokeLayer, pass.pixelX, pass.pixelY);
}
}  // namespace

void fillAtMouse(CanvasPass& pass) {
  const uint32_t from = copyCellToStroke(pass);
  Document& d = *pass.document;
  floodFill(d.strokeLayer, pass.pixelX, pass.pixelY, from, d.primaryColor);
}

void recolorAtMouse(CanvasPass& pass) {
  const uint32_t from = copyCellToStroke(pass);
  Document& d = *pass.document;
  replaceColor(d.strokeLayer, from, d.primaryColor);
}

void pickColour(CanvasPass& pass) {
  Document& d = *pass.document;
  d.primaryColor = getPixel(currentCell(d), pass.pixelX, pass.pixelY);
}
