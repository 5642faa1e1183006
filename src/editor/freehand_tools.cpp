/*
 * Draws freehand marks into the stroke layer, leaving the cell untouched until commitStroke copies
 * them in.
 */
#include "editor/drawing_tools.h"
#include "platform/draw.h"

namespace {
constexpr double kDiscRadius = 5.0;
}

void pencilStroke(CanvasPass& pass) {
  Document& d = *pass.document;
  drawLine(d.strokeLayer, pass.pixelX, pass.pixelY, pass.fromPixelX, pass.fromPixelY, d.primaryColor);
}

// Erasing is painting: commitStroke copies these pixels over the cell's, skipping key-coloured
// ones.
void eraserStroke(CanvasPass& pass) {
  Document& d = *pass.document;
  fillEllipse(d.strokeLayer, pass.pixelX, pass.pixelY, kDiscRadius, d.secondaryColor);
}

void brushStroke(CanvasPass& pass) {
  Document& d = *pass.document;
  fillEllipse(d.strokeLayer, pass.pixelX, pass.pixelY, kDiscRadius, d.primaryColor);
}

void drawPencilCursor(CanvasPass& pass) {
  Document& d = *pass.document;
  // With another tool active the layer gains no pixel here.
  if (d.tool == Pencil) setPixel(d.strokeLayer, pass.pixelX, pass.pixelY, d.primaryColor);
}
