// Which tool acts at each step of the canvas pass.
#include "editor/clip_to_selection.h"
#include "editor/drawing_tools.h"
#include "editor/history.h"
#include "editor/move_tool.h"

namespace {
bool isGestureTool(int32_t tool) { return tool == Line || tool == Circle || tool == Ellipse || tool == Move; }
bool isFreehandTool(int32_t tool) { return tool == Pencil || tool == Eraser || tool == Brush; }
}  // namespace

void applyEventStroke(CanvasPass& pass) {
  switch (pass.document->tool) {
    case Pencil: pencilStroke(pass); break;
    case Eraser: eraserStroke(pass); break;
    case Brush: brushStroke(pass); break;
    default: break;
  }
}

void applyLeftButtonStep(CanvasPass& pass) {
  Document& d = *pass.document;
  if (!pass.mouse().leftHeld) {
    // The moves that came in the release's pass were drawn event by event: they belong to the
    // stroke too, or a slow pass would drop the end of a fast stroke.
    if (pass.mouse().leftReleased && isFreehandTool(d.tool)) commitStroke(d);
    return;
  }
  switch (d.tool) {
    case Fill: fillAtMouse(pass); break;
    case Recolor: recolorAtMouse(pass); break;
    default: break;
  }
  switch (d.tool) {
    case Pencil: case Fill: case Eraser: case Recolor: case Brush: commitStroke(d); break;
    case Picker: pickColour(pass); break;
    default: break;
  }
}

void drawGesturePreview(CanvasPass& pass) {
  if (pass.document->anchorX == -1) return;
  switch (pass.document->tool) {
    case Line: linePreview(pass); break;
    case Circle: circlePreview(pass); break;
    case Ellipse: ellipsePreview(pass); break;
    case Move: movePreview(pass); break;
    default: break;
  }
}

void handleGesturePressAndRelease(CanvasPass& pass) {
  Document& d = *pass.document;
  if (!isGestureTool(d.tool)) return;
  const MouseState& m = pass.mouse();
  if (m.leftReleased && d.anchorX != -1) {
    if (d.tool == Move) moveDrop(pass);
    // What is committed is this pass's preview, drawn at the release position.
    commitStroke(d);
    d.anchorX = -1;
  } else if (m.leftHeld && d.anchorX == -1) {
    d.anchorX = pass.pixelX;
    d.anchorY = pass.pixelY;
    if (d.tool == Move) liftSelection(d);
  }
}

void recordToolHistory(CanvasPass& pass) {
  const MouseState& m = pass.mouse();
  if (!m.leftReleased && !m.rightReleased) return;
  switch (pass.document->tool) {
    case Pencil: case Fill: case Eraser: case Line: case Circle: case Recolor: case Brush: case Move: case Ellipse:
      recordHistory(*pass.document);
      break;
    default:
      break;
  }
}
