#pragma once
#include "document/document.h"
#include "overlay/overlay_window.h"
#include "platform/input_state.h"

// Whether the canvas's tools and cursor previews follow the mouse this pass. Ignored while
// the animation plays and until the click that stopped it is let go; the mouse events are
// drained all the same.
enum class CanvasMouse { Live, Ignored };

// The canvas editor, once per pass: drains the mouse events, lets the active tool change
// the current cell, and redraws the canvas panel (reference, layers, stroke, selection).
void editCanvas(Document& document, InputState& input, OverlayWindow& overlay, CanvasMouse mouse);
