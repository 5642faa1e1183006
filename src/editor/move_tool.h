#pragma once
#include "editor/canvas_pass.h"

// The move tool: the selected pixels are lifted out of the cell at the press, follow the
// mouse in the view and are placed, with the selection, at the release.

// Takes the selected pixels into movePiece (key colour elsewhere) and leaves them blank.
void liftSelection(Document& document);
// Moves the selection mask by (dx, dy); what leaves the document is lost.
void shiftSelectionMask(Document& document, int dx, int dy);

// A move gesture needs a lifted piece; one that began under another tool is dropped so the
// release cannot place stale pixels.
void settleMoveGesture(CanvasPass& pass);
void movePreview(CanvasPass& pass);
void moveDrop(CanvasPass& pass);  // before the common commit of the release
// The arrow keys move the selection and its pixels by 7 without a snapshot.
void nudgeSelection(CanvasPass& pass);
