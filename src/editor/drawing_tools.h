#pragma once
#include <cstdint>
#include "editor/canvas_pass.h"

// The steps editCanvas calls, each for whichever tool is active (its row in the tool table).
void applyEventStroke(CanvasPass& pass);
void applyLeftButtonStep(CanvasPass& pass);
void drawGesturePreview(CanvasPass& pass);
void handleGesturePressAndRelease(CanvasPass& pass);
void applyToolKeyStep(CanvasPass& pass);
void recordToolHistory(CanvasPass& pass);
void applyLateToolStep(CanvasPass& pass);
void drawToolCursor(CanvasPass& pass);  // shows in the view, never reaches the cell

// Shared by the freehand tools: the active tool's tip stamped along the event's segment, from
// the position before it to the mouse, in `colour`.
void stampStroke(CanvasPass& pass, uint32_t colour);
// Shared by the freehand tools' cursors: the outline of the active tool's tip where the next
// press would stamp it (the single pixel of a 1-pixel tip), in `colour`.
void drawTipOutline(CanvasPass& pass, uint32_t colour);
// Shared by the shape tools: the distance from the anchor to the mouse, in single precision.
float gestureRadius(const CanvasPass& pass);
// Shared by fill and recolour: the cell copied onto the stroke layer, clipped to the
// selection; gives the colour under the mouse there.
uint32_t copyCellToStroke(CanvasPass& pass);
