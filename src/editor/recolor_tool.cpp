// Recolour: every pixel of the colour under the mouse becomes the drawing colour.
#include "editor/drawing_tools.h"
#include "editor/tool_table.h"
#include "raster/pixel_tools.h"

namespace {
void recolorAtMouse(CanvasPass& pass) {
  const uint32_t from = copyCellToStroke(pass);
  Document& d = *pass.document;
  replaceColor(d.strokeLayer, from, d.primaryColor);
}
}  // namespace

extern const ToolTraits kRecolorTool = {
    .tool = Recolor, .name = "recolour", .key = 'g', .recordsHistory = true, .commitsWhileHeld = true,
    .heldStep = recolorAtMouse,
};
