#pragma once
#include <vector>

// How long frame `index` of an animation at `fps` frames a second shows, in units of
// 1/unitsPerSecond (100 for GIF delays, 1000 for milliseconds). Each frame ends at the
// rounded time of its true end, so the durations add up to the true length however they
// round (12 fps in hundredths: 8, 9, 8, 8, 9, 8 ...).
int frameDuration(int index, double fps, int unitsPerSecond);

// The same for frames of their own lengths in milliseconds: each frame ends at the rounded
// time of its true end, so the rounded durations add up to the true length.
std::vector<int> frameDurations(const std::vector<double>& milliseconds, int unitsPerSecond);
