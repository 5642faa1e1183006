#pragma once
#include <string>
#include "app/app_state.h"

// From the display chooser to the first pass: window, project, video framing, document,
// widget sets, panels and skeleton module. False when no window could be opened.
bool startUp(RotopixState& state, const std::string& argument);
