#pragma once
#include "skeleton/skeleton_module.h"

// Each frame is a 20-pixel cell; the strip scrolls so the current frame's cell is shown.
void scrollFrameStrip(SkeletonModule& m);
// Draws the cells with the current bone's keys and lets a click pick the frame.
void drawFrameStrip(SkeletonModule& m);
