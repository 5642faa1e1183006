#pragma once
#include <string>
#include "document/document.h"
#include "platform/input_state.h"
#include "ui/gui.h"
#include "ui/panel.h"

// The colour panel's pass: widgets, swatches, labels, picking, and the keys "q" and "w".
void colourPanelPass(Document& document, const InputState& input, Panel& panel, Gui& colourSet,
                     const std::string& keyText);
