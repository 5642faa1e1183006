#include "editor/move_tool.h"

#include "editor/clip_to_selection.h"
#include "editor/tool_table.h"
#include "platform/draw.h"
#include "raster/pixel_tools.h"
#include "raster/selection_outline.h"

namespace {
constexpr int kNudge = 7;

// A lifted piece never holds 0x00000000 (the lift turns such pixels blank first), while
// movePiece outside a move holds the fresh fill or the mask copy left by the last drop.
bool pieceLifted(const Document& d) {
  const Image* piece = d.movePiece;
  for (int y = 0; y < piece->height; ++y) {
    const uint32_t* p = piece->row(y);
    for (int x = 0; x < piece->width; ++x) {
      if (p[x] == kSelected) return false;
    }
  }
  return true;
}
}  // namespace

void liftSelection(Document& d) {
  Image* cell = editedCell(d);
  // 0x00000000 marks the hole below, so existing pixels of that value become blank first.
  replaceColor(cell, kSelected, kBlankPixel);
  blitCopy(d.movePiece, cell, 0, 0);
  clipToSelection(d, d.movePiece);
  blitKeyed(cell, d.selectionMask, 0, 0);
  replaceColor(cell, kSelected, kBlankPixel);
}

void shiftSelectionMask(Document& d, int dx, int dy) {
  blitCopy(d.movePiece, d.selectionMask, 0, 0);
  fillImage(d.selectionMask, kUnselected);
  blitCopy(d.selectionMask, d.movePiece, dx, dy);
  updateSelectionOutline(d.selectionMask, d.selectionOutline, false);
  ++d.caches.outlineVersion;
}

void settleMoveGesture(CanvasPass& pass) {
  Document& d = *pass.document;
  if (d.tool == Move && d.anchorX != -1 && !pieceLifted(d)) d.anchorX = -1;
}

void movePreview(CanvasPass& pass) {
  Document& d = *pass.document;
  blitCopy(d.strokeLayer, d.movePiece, pass.pixelX - d.anchorX, pass.pixelY - d.anchorY);
  // The stroke layer holds no 0x00000000, so this hides the border while the piece moves.
  updateSelectionOutline(d.strokeLayer, d.selectionOutline, false);
  ++d.caches.outlineVersion;
}

void moveDrop(CanvasPass& pass) {
  Document& d = *pass.document;
  shiftSelectionMask(d, pass.pixelX - d.anchorX, pass.pixelY - d.anchorY);
}

void nudgeSelection(CanvasPass& pass) {
  Document& d = *pass.document;
  if (d.tool != Move) return;
  // While the mouse drags a lifted piece, a second lift would overwrite it with the hole.
  if (d.anchorX != -1) return;
  const std::string& key = pass.panel->lastKey;
  int dx = 0, dy = 0;
  if (key == kKeyLeft) dx = -kNudge;
  else if (key == kKeyRight) dx = kNudge;
  else if (key == kKeyUp) dy = -kNudge;
  else if (key == kKeyDown) dy = kNudge;
  else return;
  liftSelection(d);
  blitCopy(d.strokeLayer, d.movePiece, dx, dy);
  shiftSelectionMask(d, dx, dy);
  commitStroke(d);
}

namespace {
void liftSelectionAt(CanvasPass& pass) { liftSelection(*pass.document); }
}  // namespace

extern const ToolTraits kMoveTool = {
    .tool = Move, .name = "move", .key = 'm', .recordsHistory = true, .settle = settleMoveGesture,
    .twoPoint = true, .preview = movePreview, .lift = liftSelectionAt, .drop = moveDrop,
    .keyStep = nudgeSelection,
};
