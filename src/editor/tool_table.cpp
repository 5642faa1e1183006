/*
 * Finds a tool's row by number or key, and joins it with the document's tip settings to give the
 * tip's size and shape. Both lookups compare fields stored in the rows, so a row's place in the
 * table does not affect them.
 */
#include "editor/tool_table.h"

#include <algorithm>
#include <array>

#include "raster/tip.h"

// The rows, each defined in its tool's file.
extern const ToolTraits kPencilTool, kFillTool, kEraserTool, kPickerTool, kLineTool, kCircleTool, kSelectTool,
    kRecolorTool, kBrushTool, kMoveTool, kEllipseTool;

namespace {
const std::array<const ToolTraits*, 11> kTools = {&kPencilTool, &kFillTool,   &kEraserTool, &kPickerTool,
                                                  &kLineTool,   &kCircleTool, &kSelectTool, &kRecolorTool,
                                                  &kBrushTool,  &kMoveTool,   &kEllipseTool};
const ToolTraits kNoTool{};

const TipChoice* tipChoice(const Document& d, int32_t tool) {
  // The number indexes the tips array; null makes the callers fall back to the default size and a
  // round tip.
  if (tool < 0 || tool >= ToolSettings::kSlots) return nullptr;
  return &d.toolSettings.tips[size_t(tool)];
}
}  // namespace

std::span<const ToolTraits* const> allTools() { return kTools; }

const ToolTraits& toolTraits(int32_t tool) {
  for (const ToolTraits* t : kTools)
    if (t->tool == tool) return *t;
  return kNoTool;
}

const ToolTraits* toolForKey(char key) {
  // A row without a key holds 0, which a zero argument would otherwise match.
  if (key == 0) return nullptr;
  for (const ToolTraits* t : kTools)
    if (t->key == key) return t;
  return nullptr;
}

int32_t tipSize(const Document& d, int32_t tool) {
  const ToolTraits& traits = toolTraits(tool);
  if (!traits.sized) return 1;
  const TipChoice* choice = tipChoice(d, tool);
  // A stored size of 0 or less counts as unset.
  const int32_t size = choice && choice->size > 0 ? choice->size : traits.defaultSize;
  return std::clamp(size, kMinTipSize, kMaxTipSize);
}

bool tipSquare(const Document& d, int32_t tool) {
  const TipChoice* choice = tipChoice(d, tool);
  return toolTraits(tool).sized && choice && choice->square;
}
