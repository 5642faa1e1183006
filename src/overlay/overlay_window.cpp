#include "overlay/overlay_window.h"

#include <algorithm>

#include "overlay/reference_colours.h"
#include "platform/draw.h"
#include "platform/screen.h"

void initOverlay(OverlayWindow& overlay) {
  overlay = OverlayWindow{};
  overlay.source = std::make_unique<WindowCaptureSource>();
}

void clampOverlaySize(OverlayWindow& overlay) {
  overlay.width = std::clamp(overlay.width, 1, kMaxOverlaySide);
  overlay.height = std::clamp(overlay.height, 1, kMaxOverlaySide);
}

void rebuildOverlayImages(OverlayWindow& overlay) {
  clampOverlaySize(overlay);
  const bool same = overlay.displayImage && overlay.captureImage && overlay.displayImage->width == overlay.width &&
                    overlay.displayImage->height == overlay.height &&
                    overlay.captureImage->width == rowWidth(overlay.width) &&
                    overlay.captureImage->height == overlay.height;
  if (same) return;
  destroyImage(overlay.displayImage);
  destroyImage(overlay.captureImage);
  overlay.displayImage = createImage(overlay.width, overlay.height);
  overlay.captureImage = createImage(rowWidth(overlay.width), overlay.height);
}

void capture(OverlayWindow& overlay) {
  if (overlay.source) overlay.source->capture(overlay);
  else captureWindow(overlay);
  // The video's own magenta, whatever the source, must not punch holes in our window.
  if (overlay.displayImage) keepOffKeyColour(*overlay.displayImage);
}

void stepReference(OverlayWindow& overlay, InputState& input, StepDirection direction) {
  if (overlay.source) overlay.source->step(overlay, input, direction);
  else stepVideo(overlay, input, direction);
}

bool referenceHasNewPicture(OverlayWindow& overlay) { return overlay.source && overlay.source->hasNewPicture(); }

int32_t referenceFrameLimit(const OverlayWindow& overlay) {
  return overlay.source ? overlay.source->framesWithOwnPicture() : INT32_MAX;
}

void captureWindow(OverlayWindow& overlay) {
  if (!overlay.displayImage) return;
  if (overlay.videoWindow == kNoWindow) {
    fillBox(overlay.displayImage, 0, 0, overlay.width, overlay.height, kNoVideoColour);
    return;
  }
  Desktop* desktop = screen().desktop;
  // A failed copy leaves the previous picture in place rather than a blank one.
  if (desktop && overlay.captureImage)
    desktop->captureWindow(overlay.videoWindow, overlay.sourceX, overlay.sourceY, overlay.width, overlay.height,
                           *overlay.captureImage);
  if (overlay.captureImage) blitCopy(overlay.displayImage, overlay.captureImage, 0, 0);
}

void releaseOverlay(OverlayWindow& overlay) {
  destroyImage(overlay.captureImage);
  destroyImage(overlay.displayImage);
  overlay.captureImage = nullptr;
  overlay.displayImage = nullptr;
  if (overlay.videoWindow != kNoWindow && screen().desktop) screen().desktop->prepareCapture(kNoWindow);
  overlay.videoWindow = kNoWindow;
  overlay.source.reset();
}
