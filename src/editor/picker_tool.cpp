// Picker: the drawing colour from the cell under the mouse. It changes no pixel, so it
// records nothing.
#include "editor/drawing_tools.h"
#include "editor/tool_table.h"
#include "platform/draw.h"

namespace {
void pickColour(CanvasPass& pass) {
  Document& d = *pass.document;
  d.primaryColor = getPixel(currentCell(d), pass.pixelX, pass.pixelY);
}
}  // namespace

extern const ToolTraits kPickerTool = {
    .tool = Picker, .name = "picker", .key = 'k', .heldStep = pickColour,
};
