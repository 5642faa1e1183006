// Pencil: lines along the mouse path in the drawing colour, one pixel wide unless sized up.
#include "editor/drawing_tools.h"
#include "editor/tool_table.h"

namespace {
void pencilStroke(CanvasPass& pass) { stampStroke(pass, pass.document->primaryColor); }

// Where the next press would paint: the pixel, or the outline of a larger tip.
void pencilCursor(CanvasPass& pass) { drawTipOutline(pass, pass.document->primaryColor); }
}  // namespace

extern const ToolTraits kPencilTool = {
    .tool = Pencil, .name = "pencil", .key = 'p', .recordsHistory = true, .commitsWhileHeld = true,
    .sized = true, .defaultSize = 1, .eventStroke = pencilStroke, .cursor = pencilCursor,
};
