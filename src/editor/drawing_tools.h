#pragma once
#include "editor/canvas_pass.h"

// The drawing tools, each by its name. They draw into the stroke layer; commitStroke brings
// the stroke into the current cell, limited to the selection.

// Per mouse event while the left button is held.
void pencilStroke(CanvasPass& pass);  // one-pixel line from the previous position
void eraserStroke(CanvasPass& pass);  // disc of radius 5 in the secondary colour
void brushStroke(CanvasPass& pass);   // disc of radius 5 in the primary colour

// Once per pass while the left button is held.
void fillAtMouse(CanvasPass& pass);     // the 4-connected area under the mouse
void recolorAtMouse(CanvasPass& pass);  // every pixel of the colour under the mouse
void pickColour(CanvasPass& pass);      // primary colour from the cell under the mouse

// Two-point gestures from the anchor to the mouse, drawn every pass until the release.
void linePreview(CanvasPass& pass);
void circlePreview(CanvasPass& pass);
void ellipsePreview(CanvasPass& pass);

// The steps editCanvas calls, each for whichever tool is active.
void applyEventStroke(CanvasPass& pass);
void applyLeftButtonStep(CanvasPass& pass);
void drawGesturePreview(CanvasPass& pass);
void handleGesturePressAndRelease(CanvasPass& pass);
void recordToolHistory(CanvasPass& pass);
void drawPencilCursor(CanvasPass& pass);  // shows in the view, never reaches the cell
