#pragma once
#include "app/app_state.h"

// Once a pass, after everything that can change what they tell: the text of every panel's
// title strip. What is costly to find out (unsaved work, an empty selection) is looked at
// again only on passes that could have changed it.
void updatePanelTitles(RotopixState& state);
// The work as it stands counts as saved from now on (after a save, a load, at start-up).
void markSaved(RotopixState& state);
// Shows a passing message on the canvas strip instead of its status for two seconds.
void showNotice(RotopixState& state, const std::string& text);
