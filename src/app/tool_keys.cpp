/*
 * Turns canvas keys and tools panel buttons into changes of the document: tool, tip, zoom,
 * opacity, frame and layers. Tool keys are looked up in the tool table, whose entry also says
 * whether a half-made gesture ends and how the selection outline is tinted. showCurrentToolButton
 * goes the other way and latches the button that matches the tool.
 */
#include "app/tool_keys.h"

#include <algorithm>
#include <iterator>

#include "editor/whole_zoom.h"
#include "editor/document_edit.h"
#include "editor/tool_table.h"
#include "raster/tip.h"
#include "ui/panel.h"
#include "raster/selection_outline.h"

namespace {

// Updates the outline and its version together, so a version noted earlier no longer matches.
void outline(Document& d, bool tinted) {
  updateSelectionOutline(d.selectionMask, d.selectionOutline, tinted);
  ++d.caches.outlineVersion;
}

// Steps are taken in double precision and the result kept in single precision.
void addToZoom(Document& d, double step) { d.zoom = float(double(d.zoom) + step); }

}  // namespace

void applyToolKey(Document& d, const std::string& key) {
  if (key.size() != 1) return;
  const ToolTraits* tool = toolForKey(key[0]);
  if (!tool) return;
  // Must come before the assignment below, or every press would count as choosing the same tool
  // again.
  if (d.tool == tool->tool && tool->chosenAgain) tool->chosenAgain(d);
  d.tool = tool->tool;
  // A line, circle or ellipse half begun with another tool starts afresh.
  if (tool->keyEndsGesture) d.anchorX = -1;
  outline(d, tool->tintedOutline);
}

void applyTipKey(Document& d, const std::string& key) {
  if (key != kTipSmallerKey && key != kTipLargerKey && key != kTipShapeKey) return;
  const ToolTraits& tool = toolTraits(d.tool);
  // The range test keeps the index into tips valid.
  if (!tool.sized || d.tool < 0 || d.tool >= ToolSettings::kSlots) return;
  TipChoice& choice = d.toolSettings.tips[size_t(d.tool)];
  if (key == kTipShapeKey) {
    choice.square = !choice.square;
    return;
  }
  const int32_t size = tipSize(d, d.tool) + (key == kTipLargerKey ? 1 : -1);
  // At the largest size, 32, another "}" asks for 33 and is held at 32.
  choice.size = std::clamp(size, kMinTipSize, kMaxTipSize);
}

void applyZoomKey(Document& d, const std::string& key) {
  // A zoom stored as 0.4 is slightly above 0.4 in double precision, so from 1 the key gives 0.8,
  // 0.6, 0.4 and 0.2, then stops.
  if (key == "-" && double(d.zoom) > 0.4) addToZoom(d, -0.2);
  if (key == "=") addToZoom(d, 0.2);
  if (key == kKeyCtrlEquals || key == kKeyCtrlMinus) {
    const float to = nextWholeZoom(d.zoom, key == kKeyCtrlEquals ? 1 : -1);
    const Panel* canvas = d.canvasPanel;
    if (canvas && canvas->mouseInside && canvas->front) zoomAbout(d, to, canvas->mouse.x, canvas->mouse.y, canvas->width, canvas->height);
    else d.zoom = to;
  }
  if (key == kFitZoomKey && d.canvasPanel) fitZoom(d, d.canvasPanel->width, d.canvasPanel->height);
}

void showCurrentToolButton(Gui& tools, int32_t tool) {
  // Buttons 5 to 8 pick these tools.
  constexpr int32_t kButtonTools[] = {Pencil, Fill, Eraser, Picker};
  // Button 5 has index 4; a set with fewer buttons is latched as far as it goes.
  for (size_t i = 0; i < std::size(kButtonTools); ++i)
    if (4 + i < tools.buttons.size()) tools.buttons[4 + i].latched = tool == kButtonTools[i];
}

void applyToolsButton(Document& d, int button) {
  switch (button) {
    case 1:
      // Each limit leaves room for a whole step: from 255 the opacity goes down to 5 and stays
      // there, and from 245 it still reaches 255.
      if (d.drawingAlpha >= 10) d.drawingAlpha -= 10;
      break;
    case 2:
      if (d.drawingAlpha <= 245) d.drawingAlpha += 10;
      break;
    case 3: --d.currentFrame; break;  // the frame wrap lifts -1 back to 0
    case 4: ++d.currentFrame; break;  // the frame wrap turns one past the last into 0
    case 5: d.tool = Pencil; break;
    case 6: d.tool = Fill; break;
    case 7: d.tool = Eraser; break;
    case 8: d.tool = Picker; break;
    case 9:
      addToZoom(d, -0.5);
      // From 0.5 the step gives 0, which is raised to 0.2 here.
      if (d.zoom < kMinButtonZoom) d.zoom = kMinButtonZoom;
      break;
    case 10: addToZoom(d, 0.5); break;
    case 11: insertFrameBefore(d); break;
    case 12: insertFrameAfter(d); break;
    case 13: appendLayer(d); break;
    default: break;
  }
}
