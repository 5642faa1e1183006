/*
 * Subtracts two rounded end times; at 30 fps in hundredths the durations run 3, 4, 3.
 */
#include "cli/frame_timing.h"

#include <cmath>

namespace {
long long endOf(int index, double fps, int units) { return std::llround(double(index) * units / fps); }
}  // namespace

int frameDuration(int index, double fps, int unitsPerSecond) {
  return static_cast<int>(endOf(index + 1, fps, unitsPerSecond) - endOf(index, fps, unitsPerSecond));
}
