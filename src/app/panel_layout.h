#pragma once
#include <array>
#include "ui/panel.h"

// Where a panel's content lies on the screen (its title strip is the 20 rows above it).
struct PanelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PanelRect&) const = default;
};

// The six panels for a screen of width x height: canvas, colour, tools, timeline, skeleton
// timeline, skeleton view. A screen of about 1920 x 1080 or more gets the standard layout;
// a smaller one a layout in which no panel (title strips included) overlaps another and the
// canvas keeps at least half the width.
std::array<PanelRect, 6> mainPanelRects(int width, int height);

// Panels, widgets and the font are drawn this many times as large on a monitor of
// width x height, so that they keep the size they have at 1920 x 1080.
int screenScaleFor(int width, int height);

// Creates the six panels at mainPanelRects. Panel 0 is in front.
void createMainPanels(PanelSet& panels, int width, int height);

// Puts the six panels back at mainPanelRects, in their first order, panel 0 in front.
void restoreMainPanels(PanelSet& panels, int width, int height);
