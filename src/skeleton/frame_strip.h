#pragma once
#include "skeleton/skeleton_module.h"
#include "ui/panel_input_key.h"

// Each frame is a 20-pixel cell; the strip scrolls so the current frame's cell is shown.
void scrollFrameStrip(SkeletonModule& m);

// This pass's click on the strip: the frame that was current before it, and the frame of the
// cell clicked (-1 for none), which became current.
struct FrameStripClick {
  int32_t frameBefore = 0;
  int32_t clicked = -1;
};
// Lets a click on a cell pick its frame.
FrameStripClick clickFrameStrip(SkeletonModule& m);
// What the strip shows, for the timeline panel's key.
void addFrameStripState(PanelInputKey& key, const SkeletonModule& m, const FrameStripClick& click);
// Draws the cells with the current bone's keys, as they were while the click was judged.
void drawFrameStrip(const SkeletonModule& m, const FrameStripClick& click);
