#pragma once
#include "app/app_state.h"

// Runs passes until Escape is held at the end of one.
void runMainLoop(RotopixState& state);
// One pass, in the program's order; false when Escape ends the loop.
bool runPass(RotopixState& state);
