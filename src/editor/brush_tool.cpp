// Brush: the tip (a disc of radius 5 until resized) along the mouse path in the drawing colour.
#include "editor/drawing_tools.h"
#include "editor/tool_table.h"

namespace {
void brushStroke(CanvasPass& pass) { stampStroke(pass, pass.document->primaryColor); }
// The outline of the tip where the next press would paint.
void brushCursor(CanvasPass& pass) { drawTipOutline(pass, pass.document->primaryColor); }
}  // namespace

extern const ToolTraits kBrushTool = {
    .tool = Brush, .name = "brush", .key = 'b', .recordsHistory = true, .commitsWhileHeld = true,
    .sized = true, .defaultSize = 11, .eventStroke = brushStroke, .cursor = brushCursor,
};
