#include <cmath>

#include "editor/drawing_tools.h"
#include "platform/draw.h"

namespace {
// Distance from the anchor to the mouse, handed on in single precision as the radius.
float gestureRadius(const CanvasPass& pass) {
  const Document& d = *pass.document;
  const double dx = double(d.anchorX) - pass.pixelX, dy = double(d.anchorY) - pass.pixelY;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}
}  // namespace

void linePreview(CanvasPass& pass) {
  Document& d = *pass.document;
  drawLine(d.strokeLayer, d.anchorX, d.anchorY, pass.pixelX, pass.pixelY, d.primaryColor);
}

void circlePreview(CanvasPass& pass) {
  Document& d = *pass.document;
  drawEllipse(d.strokeLayer, d.anchorX, d.anchorY, gestureRadius(pass), d.primaryColor);
}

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
