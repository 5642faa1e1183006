#pragma once
#include <cstdint>
#include "overlay/overlay_window.h"

// When the reference picture is copied again. The player's picture changes only while it
// plays or steps, so the copy follows the changes its source reports; "1" held copies on
// every pass and a frame step forces the next copy. A source that cannot tell is copied
// on a timer, up to 30 times a second.
// A player draws each frame in many pieces, each reported: the copy waits until the reports
// have been quiet for a moment (the frame is whole), but never longer than a refresh after
// the first one, so it follows the player's frames rather than its drawing.
struct CaptureSchedule {
  bool forced = true;  // the first pass copies, and the pass after a frame step
  bool timed = false;  // the source could not tell at the last look
  int64_t lastCaptureMs = 0;
  // The first and the latest report of a change no copy has taken yet (-1: none).
  int64_t changeFirstMs = -1, changeLastMs = -1;
};

constexpr int kTimedCaptureMs = 33;
constexpr int kChangeQuietMs = 4;
constexpr int kChangeHoldMs = 16;

// Whether this pass copies the picture. Asks the source once (which takes its report).
bool captureDue(CaptureSchedule& schedule, OverlayWindow& overlay, bool keyOneHeld, int64_t nowMs);
void captureTaken(CaptureSchedule& schedule, int64_t nowMs);
// The next pass must copy (a frame step has just been sent).
void forceCapture(CaptureSchedule& schedule);
// Milliseconds until a timed copy is due; -1 while copies wait for a change report.
int captureDueInMs(const CaptureSchedule& schedule, int64_t nowMs);
