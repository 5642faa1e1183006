// Line: from the press point to the release point, previewed while dragged.
#include "editor/drawing_tools.h"
#include "editor/tool_table.h"
#include "platform/draw.h"

namespace {
void linePreview(CanvasPass& pass) {
  Document& d = *pass.document;
  drawLine(d.strokeLayer, d.anchorX, d.anchorY, pass.pixelX, pass.pixelY, d.primaryColor);
}
}  // namespace

extern const ToolTraits kLineTool = {
    .tool = Line, .name = "line", .key = 'l', .keyEndsGesture = true, .recordsHistory = true,
    .twoPoint = true, .preview = linePreview,
};
