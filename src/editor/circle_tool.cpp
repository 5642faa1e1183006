// Circle: an outline centred on the press point, through the release point.
#include "editor/drawing_tools.h"
#include "editor/tool_table.h"
#include "platform/draw.h"

namespace {
void circlePreview(CanvasPass& pass) {
  Document& d = *pass.document;
  drawEllipse(d.strokeLayer, d.anchorX, d.anchorY, gestureRadius(pass), d.primaryColor);
}
}  // namespace

extern const ToolTraits kCircleTool = {
    .tool = Circle, .name = "circle", .key = 'c', .keyEndsGesture = true, .recordsHistory = true,
    .twoPoint = true, .preview = circlePreview,
};
