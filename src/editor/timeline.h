#pragma once
#include <climits>
#include <cstdint>
#include "document/document.h"
#include "ui/panel.h"

// Every cell as a thumbnail; the frame before the current one is the leftmost column.
// Frames from `ownReference` on have no reference picture of their own (the clip ended
// before them): their numbers are red.
void drawTimeline(Document& document, Panel& timeline, int32_t ownReference = INT32_MAX);

// What the strip remembers of a press on it: the frame it went to, for the drag after it.
struct TimelineDrag {
  int32_t pressFrame = -1;  // -1: no press on a cell is held
  int32_t pressX = 0;
};
// A press on a cell of the strip (the timeline in front and idle, the press not on its title
// strip or corner) goes to that cell's frame and layer; dragging along the strip then goes a
// frame per cell width the pointer moved from the press, whatever the strip scrolled meanwhile.
// True when it changed the current frame or layer.
bool timelineInput(Document& document, Panel& timeline, TimelineDrag& drag);
