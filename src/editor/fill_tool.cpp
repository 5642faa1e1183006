// Fill: the 4-connected area of the colour under the mouse, again at each pass while held.
#include "editor/drawing_tools.h"
#include "editor/tool_table.h"
#include "raster/flood_fill.h"

namespace {
void fillAtMouse(CanvasPass& pass) {
  const uint32_t from = copyCellToStroke(pass);
  Document& d = *pass.document;
  floodFill(d.strokeLayer, pass.pixelX, pass.pixelY, from, d.primaryColor);
}
}  // namespace

extern const ToolTraits kFillTool = {
    .tool = Fill, .name = "fill", .key = 'f', .recordsHistory = true, .commitsWhileHeld = true,
    .heldStep = fillAtMouse,
};
