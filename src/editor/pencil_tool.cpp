// Pencil: lines along the mouse path in the drawing colour, one pixel wide unless sized up.
#include "editor/drawing_tools.h"
#include "editor/tool_table.h"
#include "platform/draw.h"

namespace {
void pencilStroke(CanvasPass& pass) { stampStroke(pass, pass.document->primaryColor); }

// The pixel the next press would paint.
void pencilCursor(CanvasPass& pass) {
  Document& d = *pass.document;
  setPixel(d.strokeLayer, pass.pixelX, pass.pixelY, d.primaryColor);
}
}  // namespace

extern const ToolTraits kPencilTool = {
    .tool = Pencil, .name = "pencil", .key = 'p', .recordsHistory = true, .commitsWhileHeld = true,
    .sized = true, .defaultSize = 1, .eventStroke = pencilStroke, .cursor = pencilCursor,
};
