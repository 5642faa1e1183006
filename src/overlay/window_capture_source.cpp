/*
 * Passes both calls straight on to captureWindow and stepVideo, adding nothing itself.
 */
#include "overlay/overlay_window.h"

void WindowCaptureSource::capture(OverlayWindow& overlay) { captureWindow(overlay); }

void WindowCaptureSource::step(OverlayWindow& overlay, InputState& input, StepDirection direction) {
  stepVideo(overlay, input, direction);
}
