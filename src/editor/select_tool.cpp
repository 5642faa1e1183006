// Select: drags a rectangle or disc, or picks a region or a colour, as the selection
// (selection.cpp); chosen again, it goes on to the next way of selecting.
#include "editor/selection.h"
#include "editor/tool_table.h"

namespace {
// Four ways of selecting; past the last it starts again.
void nextSelectMode(Document& d) {
  if (++d.selectMode > SelectSameColor) d.selectMode = SelectRectangle;
}

std::string selectName(const Document& d) {
  switch (d.selectMode) {
    case SelectRectangle: return "select rectangle";
    case SelectDisc: return "select disc";
    case SelectRegion: return "select region";
    case SelectSameColor: return "select colour";
    default: return "select";
  }
}
}  // namespace

extern const ToolTraits kSelectTool = {
    .tool = Select, .name = "select", .key = 's', .keyEndsGesture = true, .tintedOutline = true,
    .lateStep = selectPressAndRelease, .cursor = drawSelectionPreview, .chosenAgain = nextSelectMode,
    .describe = selectName,
};
