// Eraser: the brush's tip in the second colour, which is the blank pixel unless picked.
#include "editor/drawing_tools.h"
#include "editor/tool_table.h"

namespace {
void eraserStroke(CanvasPass& pass) { stampStroke(pass, pass.document->secondaryColor); }
// The outline of the tip in grey: the eraser's own colour is mostly the blank pixel, which
// would not show.
void eraserCursor(CanvasPass& pass) { drawTipOutline(pass, 0xFF808080); }
}  // namespace

extern const ToolTraits kEraserTool = {
    .tool = Eraser, .name = "eraser", .key = 'e', .recordsHistory = true, .commitsWhileHeld = true,
    .sized = true, .defaultSize = 11, .eventStroke = eraserStroke, .cursor = eraserCursor,
};
