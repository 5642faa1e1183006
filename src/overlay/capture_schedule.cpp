/*
 * Weighs a forced copy, the held key and a reported change before the clock; captureTaken must
 * follow a copy, or `forced` stays set.
 */
#include "overlay/capture_schedule.h"

#include <algorithm>

bool captureDue(CaptureSchedule& s, OverlayWindow& overlay, bool keyOneHeld, int64_t nowMs) {
  // Asked before the early return, so `timed` is current even when a copy is forced.
  const int change = referencePictureChanged(overlay);
  s.timed = change < 0;
  if (s.forced || keyOneHeld || change > 0) return true;
  return s.timed && nowMs - s.lastCaptureMs >= kTimedCaptureMs;
}

void captureTaken(CaptureSchedule& s, int64_t nowMs) {
  s.forced = false;
  s.lastCaptureMs = nowMs;
}

void forceCapture(CaptureSchedule& s) { s.forced = true; }

int captureDueInMs(const CaptureSchedule& s, int64_t nowMs) {
  if (s.forced) return 0;
  if (!s.timed) return -1;
  // Last copy at 1000, now 1010: 23 ms remain; an overdue copy gives 0.
  return int(std::clamp<int64_t>(s.lastCaptureMs + kTimedCaptureMs - nowMs, 0, kTimedCaptureMs));
}
