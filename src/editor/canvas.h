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
// On a locked layer no tool that changes cells acts, nor Delete or Ctrl+V; the result then
// tells whether one was tried this pass (a press or such a key), for the status strip to say so.
bool editCanvas(Document& document, InputState& input, OverlayWindow& overlay, CanvasMouse mouse);
