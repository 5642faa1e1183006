// Each step of the canvas pass, for whichever tool is active: what it does is the tool's row.
#include <cmath>

#include "editor/clip_to_selection.h"
#include "editor/drawing_tools.h"
#include "editor/history.h"
#include "editor/tool_table.h"
#include "platform/draw.h"
#include "raster/tip.h"

namespace {
const ToolTraits& active(const CanvasPass& pass) { return toolTraits(pass.document->tool); }
void run(ToolStep step, CanvasPass& pass) {
  if (step) step(pass);
}
}  // namespace

void applyEventStroke(CanvasPass& pass) { run(active(pass).eventStroke, pass); }

void applyLeftButtonStep(CanvasPass& pass) {
  const ToolTraits& tool = active(pass);
  run(tool.settle, pass);
  if (!pass.mouse().leftHeld) {
    // The moves that came in the release's pass were drawn event by event: they belong to the
    // stroke too, or a slow pass would drop the end of a fast stroke.
    if (pass.mouse().leftReleased && tool.commitsWhileHeld) commitStroke(*pass.document);
    return;
  }
  run(tool.heldStep, pass);
  if (tool.commitsWhileHeld) commitStroke(*pass.document);
}

void drawGesturePreview(CanvasPass& pass) {
  if (pass.document->anchorX == -1) return;
  run(active(pass).preview, pass);
}

void handleGesturePressAndRelease(CanvasPass& pass) {
  Document& d = *pass.document;
  const ToolTraits& tool = active(pass);
  if (!tool.twoPoint) return;
  const MouseState& m = pass.mouse();
  if (m.leftReleased && d.anchorX != -1) {
    run(tool.drop, pass);
    // What is committed is this pass's preview, drawn at the release position.
    commitStroke(d);
    d.anchorX = -1;
  } else if (m.leftHeld && d.anchorX == -1) {
    d.anchorX = pass.pixelX;
    d.anchorY = pass.pixelY;
    run(tool.lift, pass);
  }
}

void applyToolKeyStep(CanvasPass& pass) { run(active(pass).keyStep, pass); }

void recordToolHistory(CanvasPass& pass) {
  const MouseState& m = pass.mouse();
  if (!m.leftReleased && !m.rightReleased) return;
  if (active(pass).recordsHistory) recordHistory(*pass.document);
}

void applyLateToolStep(CanvasPass& pass) { run(active(pass).lateStep, pass); }

void drawToolCursor(CanvasPass& pass) { run(active(pass).cursor, pass); }

void stampStroke(CanvasPass& pass, uint32_t colour) {
  Document& d = *pass.document;
  const Tip tip = makeTip(tipSize(d, d.tool), tipSquare(d, d.tool));
  stampLine(d.strokeLayer, pass.fromPixelX, pass.fromPixelY, pass.pixelX, pass.pixelY, tip, colour);
}

void drawTipOutline(CanvasPass& pass, uint32_t colour) {
  Document& d = *pass.document;
  const Tip tip = makeTip(tipSize(d, d.tool), tipSquare(d, d.tool));
  const int32_t origin = tipOrigin(tip);
  auto inTip = [&](int32_t col, int32_t row) {
    return row >= 0 && row < tip.size && col >= tip.from[size_t(row)] && col <= tip.to[size_t(row)];
  };
  for (int32_t row = 0; row < tip.size; ++row) {
    for (int32_t col = tip.from[size_t(row)]; col <= tip.to[size_t(row)]; ++col) {
      const bool edge = !inTip(col - 1, row) || !inTip(col + 1, row) || !inTip(col, row - 1) || !inTip(col, row + 1);
      if (edge) setPixel(d.strokeLayer, pass.pixelX + origin + col, pass.pixelY + origin + row, colour);
    }
  }
}

float gestureRadius(const CanvasPass& pass) {
  const Document& d = *pass.document;
  const double dx = double(d.anchorX) - pass.pixelX, dy = double(d.anchorY) - pass.pixelY;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

uint32_t copyCellToStroke(CanvasPass& pass) {
  // The cell is copied and clipped first, so the selection's edge acts as a wall and nothing
  // outside it can match.
  Document& d = *pass.document;
  blitCopy(d.strokeLayer, currentCell(d), 0, 0);
  clipToSelection(d, d.strokeLayer);
  return getPixel(d.strokeLayer, pass.pixelX, pass.pixelY);
}
