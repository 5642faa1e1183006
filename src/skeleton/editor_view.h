#pragma once
#include "overlay/overlay_window.h"
#include "skeleton/skeleton_module.h"

// The skeleton view's drawing steps, in pass order, into the view panel's Image. The first
// clears the view and puts the reference on it.
void drawReference(SkeletonModule& m, const OverlayWindow& overlay);
void drawLabels(SkeletonModule& m);
void drawBoneList(SkeletonModule& m);
// Skin parts in the view and through the 140 x 140 pixel preview, then the guide lines.
void drawParts(SkeletonModule& m);
void drawBoneOverlay(SkeletonModule& m);
// %.16g, as the labels show numbers.
std::string formatLabelNumber(double value);
