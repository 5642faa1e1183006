#include "editor/canvas.h"

#include <cmath>
#include <algorithm>
#include <string>

#include "editor/canvas_mapping.h"
#include "editor/canvas_pass.h"
#include "editor/canvas_view.h"
#include "editor/copy_paste.h"
#include "editor/drawing_tools.h"
#include "editor/history.h"
#include "editor/layer_edit.h"
#include "editor/move_tool.h"
#include "editor/view_part.h"
#include "editor/selection.h"
#include "editor/tool_table.h"
#include "platform/draw.h"
#include "platform/picture_pixels.h"
#include "platform/screen.h"
#include "ui/panel.h"

namespace {
const std::string kCtrlY(1, char(25));
const std::string kCtrlZ(1, char(26));
const std::string kCtrlV(1, char(22));

// Every mouse event is drawn at its own position, so a fast stroke stays joined.
void drainMouseEvents(CanvasPass& pass, InputState& input) {
  while (pollEvent(input)) {
    readCanvasMouse(pass, input);
    // Whether the mouse was inside comes from the router's last pass, but a press is where
    // its event says: the pointer may have come back from over a see-through pixel with
    // no move seen, or moved off the canvas, in this very pass.
    const MouseState& m = pass.mouse();
    if (!pass.ignoresMouse && pass.panel->front && !pass.panel->pressBroughtForward &&
        input.event.kind == EventKind::ButtonDown && input.event.a == 1 && m.leftPressed)
      pass.active = pass.panel->state == 0 && insidePanel(*pass.panel, m.pressX, m.pressY);
    // The press that grabs the panel's corner or title strip is the panel's, never a tool's.
    if (pressResizesPanel(*pass.panel, pass.mouse()) || pressMovesPanel(*pass.panel, pass.mouse()))
      pass.active = false;
    if (pass.toolsAct() && input.event.kind == EventKind::ButtonDown && input.event.a == 1 && m.leftPressed)
      pass.document->referencePick = keyHeld(kScanAlt);
    if (pass.toolsAct() && pass.mouse().leftHeld && !pass.document->referencePick) applyEventStroke(pass);
  }
}

// The reference pixel shown under the pointer, as the view places the picture (twice the
// document's size at half the zoom, on the same centre), opaque as it shows.
void pickFromReference(CanvasPass& pass) {
  const Image* picture = pass.overlay ? pass.overlay->displayImage : nullptr;
  if (!picture || !picture->pixels) return;
  const Document& d = *pass.document;
  const PanelPoint centre = viewCentre(d, pass.panel->width, pass.panel->height);
  const double scale = double(d.zoom) / 2.0;
  const double x = std::floor((pass.mouse().x - centre.x) / scale + picture->width / 2.0);
  const double y = std::floor((pass.mouse().y - centre.y) / scale + picture->height / 2.0);
  if (x < 0 || y < 0 || x >= picture->width || y >= picture->height) return;
  pass.document->primaryColor = settledPixel(picture->row(int(y))[int(x)]);
}

void panCanvas(CanvasPass& pass) {
  const MouseState& m = pass.mouse();
  const int32_t dx = m.x - m.previousX, dy = m.y - m.previousY;
  // Both buttons held pan twice as far.
  if (m.middleHeld) panBy(*pass.document, dx, dy);
  if (m.rightHeld) panBy(*pass.document, dx, dy);
}

// The tools, while the mouse is over the idle canvas panel.
// Whether the current layer is locked against the current tool (one that changes cells).
bool lockedForTool(const Document& d) { return currentLayerLocked(d) && toolTraits(d.tool).recordsHistory; }

void applyActiveCanvasSteps(CanvasPass& pass) {
  if (!pass.active || !pass.editable) return;
  if (pass.document->referencePick) {
    if (pass.mapped && pass.mouse().leftHeld) pickFromReference(pass);
    if (!pass.mouse().leftHeld) pass.document->referencePick = false;
    if (pass.mapped) panCanvas(pass);
    return;
  }
  if (lockedForTool(*pass.document)) {
    if (pass.mapped) panCanvas(pass);
    return;
  }
  if (pass.mapped) {
    applyLeftButtonStep(pass);
    drawGesturePreview(pass);
    handleGesturePressAndRelease(pass);
  }
  applyToolKeyStep(pass);
  if (pass.mapped) recordToolHistory(pass);
  // Delete clears the selected pixels of the cell: not on a locked layer.
  if (!(currentLayerLocked(*pass.document) && pass.panel->lastKey == kKeyDelete)) handleSelectionKeys(pass);
  if (pass.mapped) {
    applyLateToolStep(pass);
    panCanvas(pass);
  }
}

// Previews that follow the mouse over the canvas panel and are never committed.
void drawCursorPreviews(CanvasPass& pass) {
  if (pass.ignoresMouse || !pass.panel->mouseInside || !pass.mapped || !pass.editable) return;
  drawToolCursor(pass);
}

// Painting a skin, the frame is the part being painted: undo and redo change its pixels but
// stay on the part and at the zoom that were showing.
void handleHistoryKeys(Document& document, const std::string& key) {
  if (key != kCtrlY && key != kCtrlZ) return;
  const int32_t frame = document.currentFrame, panX = document.panX, panY = document.panY;
  const float zoom = document.zoom;
  const bool changed = key == kCtrlY ? redo(document) : undo(document);
  if (changed && document.externalCells) {
    document.currentFrame = std::clamp(frame, 0, lastFrameIndex(document));
    document.zoom = zoom;
    document.panX = panX;
    document.panY = panY;
  }
}
}  // namespace

bool editCanvas(Document& document, InputState& input, OverlayWindow& overlay, CanvasMouse mouse) {
  if (!document.canvasPanel) {
    // Nothing to draw on, but the queue is drained every pass all the same.
    while (pollEvent(input)) {
    }
    return false;
  }
  Panel& panel = *document.canvasPanel;
  CanvasPass pass;
  pass.document = &document;
  pass.panel = &panel;
  pass.overlay = &overlay;
  // Both come from the panel router's last pass; the canvas never changes them.
  // Only the front panel's mouseInside follows the pointer: behind another panel the canvas
  // keeps the value it last had, and would act on clicks meant for that panel.
  pass.ignoresMouse = mouse == CanvasMouse::Ignored;
  // The press that brought the canvas to the front, its drag and its release are no stroke.
  pass.active = !pass.ignoresMouse && panel.front == 1 && panel.mouseInside == 1 && panel.state == 0 &&
                !panel.pressBroughtForward;
  pass.editable = documentEditable(document);

  if (pass.editable) clearStrokeLayer(document);
  readCanvasMouse(pass, input);
  drainMouseEvents(pass, input);
  applyActiveCanvasSteps(pass);
  const std::string& key = panel.lastKey;
  const bool locked = currentLayerLocked(document);
  bool lockedTried = false;
  if (pass.editable && locked) {
    lockedTried = (pass.toolsAct() && pass.mouse().leftPressed && lockedForTool(document)) || key == kCtrlV ||
                  (key == kKeyDelete && document.tool == Select);
  }

  if (pass.editable) clearSelectionPreview(document);
  if (pass.editable && !(locked && key == kCtrlV)) handleCopyPasteKeys(document, key);
  drawCursorPreviews(pass);
  DamageRect viewWritten;
  if (pass.editable) viewWritten = composeView(document, keyHeld(kScanKey3), pass.previewDrawn);
  redrawCanvasPanel(document, panel, overlay, pass.editable, &viewWritten);
  handleHistoryKeys(document, panel.lastKey);
  return lockedTried;
}
