/*
 * Places the mouse on the document's pixels and checks that the document can be drawn on;
 * CanvasPass::toolsAct needs both results.
 */
#include "editor/canvas_pass.h"

#include "editor/canvas_mapping.h"

void readCanvasMouse(CanvasPass& pass, const InputState& input) {
  Panel& panel = *pass.panel;
  // Starts again from the input's mouse on every call, because the conversion below works in
  // place.
  panel.mouse = input.mouse;
  // Whether the mouse is inside comes from the panel router, not from this conversion.
  toPanelLocal(panel.mouse, panel.x, panel.y, panel.width, panel.height);
  pass.mapped = zoomUsable(pass.document->zoom);
  // The pixel fields keep their earlier values here, so they mean something only while mapped is
  // true.
  if (!pass.mapped) return;
  const PanelPoint at = documentPixelAt(*pass.document, panel.mouse.x, panel.mouse.y, panel.width, panel.height);
  const PanelPoint from =
      documentPixelAt(*pass.document, panel.mouse.fromX, panel.mouse.fromY, panel.width, panel.height);
  pass.pixelX = at.x;
  pass.pixelY = at.y;
  pass.fromPixelX = from.x;
  pass.fromPixelY = from.y;
}

namespace {
bool documentSized(const Document& d, const Image* image) {
  return image && image->pixels && image->width == d.width && image->height == d.height;
}
}  // namespace

bool documentEditable(Document& d) {
  if (d.width <= 0 || d.height <= 0) return false;
  if (d.currentFrame < 0 || d.currentFrame >= frameCount(d)) return false;
  // Measures this frame's own row; currentCell below indexes without checks, so both index tests
  // must come first.
  if (d.currentLayer < 0 || d.currentLayer >= int(d.cells[d.currentFrame].size())) return false;
  for (const Image* image : {d.viewImage, d.strokeLayer, d.selectionPreview, d.selectionMask, d.selectionOutline,
                             d.movePiece, d.clipboard, currentCell(d)}) {
    if (!documentSized(d, image)) return false;
  }
  return true;
}
