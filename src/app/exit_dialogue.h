#pragma once
#include "app/app_state.h"

// After the main loop: offers to save the project. A save that fails asks for another
// name; an empty name asks whether to quit without saving.
void exitDialogue(RotopixState& state);
