// Ellipse: an outline centred on the press point, its aspect from the drag.
#include "editor/drawing_tools.h"
#include "editor/tool_table.h"
#include "platform/draw.h"

namespace {
void ellipsePreview(CanvasPass& pass) {
  Document& d = *pass.document;
  const float r = gestureRadius(pass);
  if (!(r > 0.0f)) return;
  if (d.anchorX == pass.pixelX) {
    // A purely vertical drag has no finite aspect: its ellipse has no width, a vertical line
    // through the anchor reaching the mouse's row, whichever way the drag went.
    drawLine(d.strokeLayer, d.anchorX, d.anchorY - double(r), d.anchorX, d.anchorY + double(r), d.primaryColor);
    return;
  }
  const float aspect = float(d.anchorY - pass.pixelY) / float(d.anchorX - pass.pixelX);
  drawEllipse(d.strokeLayer, d.anchorX, d.anchorY, r, d.primaryColor, aspect);
}
}  // namespace

extern const ToolTraits kEllipseTool = {
    .tool = Ellipse, .name = "ellipse", .key = 'o', .keyEndsGesture = true, .recordsHistory = true,
    .twoPoint = true, .preview = ellipsePreview,
};
