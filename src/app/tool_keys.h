#pragma once
#include <cstdint>
#include <string>
#include "document/document.h"
#include "ui/gui.h"

// The canvas keys that pick a tool ("p", "f", "g", "b", "e", "k", "l", "c", "o", "s", "m").
void applyToolKey(Document& document, const std::string& key);
// "{" and "}" make the current tool's tip one pixel smaller or larger (1 to 32), "B" switches
// it between round and square; tools without a tip ignore them.
void applyTipKey(Document& document, const std::string& key);
inline const std::string kTipSmallerKey = "{", kTipLargerKey = "}", kTipShapeKey = "B";
// "-" zooms out by 0.2 while the zoom is above 0.4; "=" zooms in by 0.2. Ctrl+= and Ctrl+-
// go to the next whole zoom up or down, keeping the pixel under the pointer where it is (when
// the pointer is on the canvas); "0" fits the document to the canvas panel at the largest
// whole zoom, centred.
void applyZoomKey(Document& document, const std::string& key);
inline const std::string kFitZoomKey = "0";
// The tools panel's buttons, numbered from 1 in the order of the "tools" set; 0 does nothing.
void applyToolsButton(Document& document, int button);

// Shows the tools panel button of the current tool (pencil, fill, eraser, picker) pressed.
void showCurrentToolButton(Gui& tools, int32_t tool);

// Keys of the canvas beyond the tool keys: "t" switches the held onion skin between the
// previous frame as paint and the two neighbours tinted; Ctrl+D drops the selection.
inline const std::string kOnionTintKey = "t";
// "u" switches the onion skin on and off without a held key; "U" (Shift+U) shows 1, 2 or 3
// frames on each side.
inline const std::string kOnionKey = "u", kOnionRangeKey = "U";
// Ctrl+G: the pixel grid on the canvas (from zoom 4 up) on and off.
inline const std::string kGridKey(1, char(7));
inline const std::string kDropSelectionKey(1, char(4));

// Keeps the zoom above 0 for the canvas's pointer mapping: the lowest the buttons reach.
constexpr float kMinButtonZoom = 0.2f;
