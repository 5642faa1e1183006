/*
 * Decides whether a pass copies the picture, from a forced request, a held key, a pending change
 * or a timer, with the state kept in the caller's CaptureSchedule. captureDue doesn't clear what
 * made a copy due: until captureTaken is called, a forced request or a waiting change stays due.
 */
#include "overlay/capture_schedule.h"

#include <algorithm>

namespace {
int64_t changeCopyAtMs(const CaptureSchedule& s) {
  // With reports at 100 and 114 this is min(118, 116) = 116.
  return std::min(s.changeLastMs + kChangeQuietMs, s.changeFirstMs + kChangeHoldMs);
}
}  // namespace

bool captureDue(CaptureSchedule& s, OverlayWindow& overlay, bool keyOneHeld, int64_t nowMs) {
  const int change = referencePictureChanged(overlay);
  s.timed = change < 0;
  if (change > 0) {
    if (s.changeFirstMs < 0) s.changeFirstMs = nowMs;
    s.changeLastMs = nowMs;
  }
  if (s.forced || keyOneHeld) return true;
  if (s.changeFirstMs >= 0 && nowMs >= changeCopyAtMs(s)) return true;
  return s.timed && nowMs - s.lastCaptureMs >= kTimedCaptureMs;
}

void captureTaken(CaptureSchedule& s, int64_t nowMs) {
  s.forced = false;
  s.lastCaptureMs = nowMs;
  s.changeFirstMs = s.changeLastMs = -1;
}

void forceCapture(CaptureSchedule& s) { s.forced = true; }

int captureDueInMs(const CaptureSchedule& s, int64_t nowMs) {
  if (s.forced) return 0;
  if (s.changeFirstMs >= 0) return int(std::clamp<int64_t>(changeCopyAtMs(s) - nowMs, 0, kChangeHoldMs));
  if (!s.timed) return -1;
  return int(std::clamp<int64_t>(s.lastCaptureMs + kTimedCaptureMs - nowMs, 0, kTimedCaptureMs));
}
