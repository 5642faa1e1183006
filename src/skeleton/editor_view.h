#pragma once
#include <string>
#include "overlay/overlay_window.h"
#include "skeleton/skeleton_module.h"

// The skeleton view's step of the pass: the pose is evaluated and the parts' file names
// follow their bones, then the view panel's Image shows the reference, the labels, the bone
// list, the parts (in the view or through the 140 x 140 pixel preview), the guide lines and
// the bone overlay. Only what changed since the last pass is drawn again, and exactly as a
// whole redraw would draw it.
void showSkeletonView(SkeletonModule& m, const OverlayWindow& overlay);
// %.16g, as the labels show numbers.
std::string formatLabelNumber(double value);
