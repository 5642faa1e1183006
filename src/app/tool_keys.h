#pragma once
#include <cstdint>
#include <string>
#include "document/document.h"

// The canvas keys that pick a tool ("p", "f", "g", "b", "e", "k", "l", "c", "o", "s", "m").
void applyToolKey(Document& document, const std::string& key);
// "-" zooms out by 0.2 while the zoom is above 0.4; "=" zooms in by 0.2.
void applyZoomKey(Document& document, const std::string& key);
// The tools panel's buttons, numbered from 1 in the order of the "tools" set; 0 does nothing.
void applyToolsButton(Document& document, int button);

// Keeps the zoom above 0 for the canvas's pointer mapping: the lowest the buttons reach.
constexpr float kMinButtonZoom = 0.2f;
