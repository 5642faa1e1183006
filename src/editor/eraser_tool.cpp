// Eraser: the brush's tip in the second colour, which is the blank pixel unless picked.
#include "editor/drawing_tools.h"
#include "editor/tool_table.h"

namespace {
void eraserStroke(CanvasPass& pass) { stampStroke(pass, pass.document->secondaryColor); }
}  // namespace

extern const ToolTraits kEraserTool = {
    .tool = Eraser, .name = "eraser", .key = 'e', .recordsHistory = true, .commitsWhileHeld = true,
    .sized = true, .defaultSize = 11, .eventStroke = eraserStroke,
};
