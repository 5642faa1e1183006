/*
 * Applies tool letters, zoom keys and tool panel buttons to the document, and lights the panel
 * button of the current tool. Letter keys that choose a tool also refresh the selection outline
 * through one helper, tinted only for the select tool.
 */
#include "app/tool_keys.h"

#include <iterator>

#include "editor/document_edit.h"
#include "raster/selection_outline.h"

namespace {

void outline(Document& d, bool tinted) {
  updateSelectionOutline(d.selectionMask, d.selectionOutline, tinted);
  // The version goes up with each rebuild, so a change of outline can be noticed without comparing
  // its contents.
  ++d.outlineVersion;
}

void pickTool(Document& d, Tool tool, bool startsGesture) {
  d.tool = tool;
  if (startsGesture) d.anchorX = -1;  // a line, circle or ellipse half begun with another tool starts afresh
  outline(d, false);
}

// Steps are taken in double precision and the result kept in single precision.
void addToZoom(Document& d, double step) { d.zoom = float(double(d.zoom) + step); }

}  // namespace

void applyToolKey(Document& d, const std::string& key) {
  if (key.size() != 1) return;
  switch (key[0]) {
    case 'p': pickTool(d, Pencil, false); break;
    case 'f': pickTool(d, Fill, false); break;
    case 'g': pickTool(d, Recolor, false); break;
    case 'b': pickTool(d, Brush, false); break;
    case 'e': pickTool(d, Eraser, false); break;
    case 'k': pickTool(d, Picker, false); break;
    case 'l': pickTool(d, Line, true); break;
    case 'c': pickTool(d, Circle, true); break;
    case 'o': pickTool(d, Ellipse, true); break;
    case 'm': pickTool(d, Move, false); break;
    case 's':
      // The first press returns to the select tool in the mode it last had; further presses step
      // through the modes, and the one after SelectSameColor is SelectRectangle again.
      if (d.tool == Select) ++d.selectMode;
      else d.tool = Select;
      if (d.selectMode > SelectSameColor) d.selectMode = SelectRectangle;
      outline(d, true);
      d.anchorX = -1;
      break;
    default: break;
  }
}

void applyZoomKey(Document& d, const std::string& key) {
  // The limit is tested before the step. From 1 the key goes through 0.8, 0.6 and 0.4 down to 0.2
  // and stops there, because 0.4 in single precision lies just above the limit.
  if (key == "-" && double(d.zoom) > 0.4) addToZoom(d, -0.2);
  if (key == "=") addToZoom(d, 0.2);
}

void showCurrentToolButton(Gui& tools, int32_t tool) {
  // Buttons 5 to 8 pick these tools.
  constexpr int32_t kButtonTools[] = {Pencil, Fill, Eraser, Picker};
  // Each latch is set or cleared, so the previous tool's button goes out, and a tool such as Line
  // leaves all four unlit. The size test allows for a set with fewer buttons.
  for (size_t i = 0; i < std::size(kButtonTools); ++i)
    if (4 + i < tools.buttons.size()) tools.buttons[4 + i].latched = tool == kButtonTools[i];
}

void applyToolsButton(Document& d, int button) {
  switch (button) {
    case 1:
      // Steps that would leave 0 to 255 are skipped, not shortened: from 255 the opacity goes down
      // to 5 and stays there.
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
      // Here the step is taken first and the result raised to the minimum.
      if (d.zoom < kMinButtonZoom) d.zoom = kMinButtonZoom;
      break;
    case 10: addToZoom(d, 0.5); break;
    case 11: insertFrameBefore(d); break;
    case 12: insertFrameAfter(d); break;
    case 13: appendLayer(d); break;
    default: break;
  }
}
