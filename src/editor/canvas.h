#pragma once
#include "document/document.h"
#include "overlay/overlay_window.h"
#include "platform/input_state.h"

// The canvas editor, once per pass: drains the mouse events, lets the active tool change
// the current cell, and redraws the canvas panel (reference, layers, stroke, selection).
void editCanvas(Document& document, InputState& input, OverlayWindow& overlay);
