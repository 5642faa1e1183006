/*
 * Rounds each running end time to whole units and takes differences, so rounding errors do not
 * build up from frame to frame.
 */
#include "cli/frame_timing.h"

#include <cmath>

namespace {
long long endOf(int index, double fps, int units) { return std::llround(double(index) * units / fps); }
}  // namespace

int frameDuration(int index, double fps, int unitsPerSecond) {
  return static_cast<int>(endOf(index + 1, fps, unitsPerSecond) - endOf(index, fps, unitsPerSecond));
}

std::vector<int> frameDurations(const std::vector<double>& milliseconds, int unitsPerSecond) {
  std::vector<int> out;
  double end = 0;
  long long endUnits = 0;
  for (const double ms : milliseconds) {
    end += ms;
    // At 100 units a second, three frames of 33.4 ms give 3, 4, 3.
    const long long next = std::llround(end * unitsPerSecond / 1000.0);
    out.push_back(static_cast<int>(next - endUnits));
    endUnits = next;
  }
  return out;
}
