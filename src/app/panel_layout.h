#pragma once
#include "ui/panel.h"

// The six panels of the main window for a window of width x height: canvas, colour,
// tools, timeline, skeleton timeline, skeleton view. Panel 0 is in front.
void createMainPanels(PanelSet& panels, int width, int height);
