#include "overlay/overlay_window.h"

#include <algorithm>

#include "overlay/reference_colours.h"
#include "platform/draw.h"
#include "platform/screen.h"

void initOverlay(OverlayWindow& overlay) {
  overlay = OverlayWindow{};
  overlay.source = std::make_unique<WindowCaptureSource>();
}

bool referenceIsClip(const OverlayWindow& overlay) {
  return overlay.source && overlay.source->kind() == ReferenceKind::Clip;
}

void clampOverlaySize(OverlayWindow& overlay) {
  overlay.width = std::clamp(overlay.width, 1, kMaxOverlaySide);
  overlay.height = std::clamp(overlay.height, 1, kMaxOverlaySide);
}

namespace {
void releaseOverlayImages(OverlayWindow& overlay) {
  destroyImage(overlay.captureImage);
  if (overlay.sharedPicture) overlay.sharedPicture.reset();
  else destroyImage(overlay.displayImage);
  overlay.captureImage = nullptr;
  overlay.displayImage = nullptr;
}
}  // namespace

void rebuildOverlayImages(OverlayWindow& overlay) {
  clampOverlaySize(overlay);
  const bool same = overlay.displayImage && overlay.displayImage->width == overlay.width &&
                    overlay.displayImage->height == overlay.height &&
                    (overlay.sharedPicture || (overlay.captureImage && overlay.captureImage->width == rowWidth(overlay.width) &&
                                               overlay.captureImage->height == overlay.height));
  if (same) return;
  releaseOverlayImages(overlay);
  // What a first copy that fails leaves shown: the key colour kept off, as any copy has it.
  const uint32_t first = 0xFF000000u | kKeyColourStandIn;
  // A player's window is copied into buffers the desktop can fill where they lie, when it has them.
  Desktop* desktop = screen().desktop;
  if (desktop && !referenceIsClip(overlay))
    overlay.sharedPicture = desktop->makeSharedPicture(overlay.width, overlay.height, first);
  if (overlay.sharedPicture) {
    overlay.displayImage = &overlay.sharedPicture->shown();
  } else {
    overlay.displayImage = createImage(overlay.width, overlay.height, first);
    overlay.captureImage = createImage(rowWidth(overlay.width), overlay.height);
  }
  ++overlay.pictureVersion;
}

namespace {
bool fillChangedRows(Image& to, uint32_t colour, int w, int h) {
  bool changed = false;
  for (int y = 0; y < h; ++y) {
    uint32_t* row = to.row(y);
    if (std::all_of(row, row + w, [&](uint32_t p) { return p == colour; })) continue;
    std::fill(row, row + w, colour);
    changed = true;
  }
  return changed;
}
}  // namespace

void capture(OverlayWindow& overlay) {
  // A window's copy counts its own changes; a decoded picture is taken only when it is new.
  if (!referenceIsClip(overlay)) {
    captureWindow(overlay);
    return;
  }
  overlay.source->capture(overlay);
  // A clip's own magenta must not punch holes in our window either.
  if (overlay.displayImage) keepOffKeyColour(*overlay.displayImage);
  ++overlay.pictureVersion;
}

void stepReference(OverlayWindow& overlay, InputState& input, StepDirection direction) {
  if (referenceIsClip(overlay)) overlay.source->step(overlay, input, direction);
  else stepVideo(overlay, input, direction);
}

bool referenceHasNewPicture(OverlayWindow& overlay) { return overlay.source && overlay.source->hasNewPicture(); }

int32_t referenceFrameLimit(const OverlayWindow& overlay) {
  return overlay.source ? overlay.source->framesWithOwnPicture() : INT32_MAX;
}

void captureWindow(OverlayWindow& overlay) {
  Image* shown = overlay.displayImage;
  if (!shown) return;
  if (overlay.videoWindow == kNoWindow) {
    if (fillChangedRows(*shown, kNoVideoColour, shown->width, shown->height)) ++overlay.pictureVersion;
    return;
  }
  Desktop* desktop = screen().desktop;
  if (!desktop) return;
  // Into the shown picture, its magenta kept off (it must not punch holes in our window),
  // and counted as new only when a pixel differs: a player repainting the same frame
  // changes nothing downstream. A failed copy leaves the previous picture in place.
  PictureCopy copy;
  if (overlay.sharedPicture)
    copy = desktop->capturePicture(overlay.videoWindow, overlay.sourceX, overlay.sourceY, overlay.width, overlay.height,
                                   *overlay.sharedPicture);
  else if (overlay.captureImage)
    copy = desktop->capturePicture(overlay.videoWindow, overlay.sourceX, overlay.sourceY, overlay.width, overlay.height,
                                   *shown, *overlay.captureImage);
  if (copy.changed) ++overlay.pictureVersion;
}

int referencePictureChanged(OverlayWindow& overlay) {
  // A clip file's decoder knows when it has a new picture.
  if (referenceIsClip(overlay)) return overlay.source->hasNewPicture() ? 1 : 0;
  // Without a player the picture is the plain fill, which only a capture puts there.
  if (overlay.videoWindow == kNoWindow) return 0;
  Desktop* desktop = screen().desktop;
  return desktop ? desktop->pictureChanged(overlay.videoWindow) : 0;
}

void releaseOverlay(OverlayWindow& overlay) {
  releaseOverlayImages(overlay);
  if (overlay.videoWindow != kNoWindow && screen().desktop) screen().desktop->prepareCapture(kNoWindow);
  overlay.videoWindow = kNoWindow;
  overlay.source.reset();
}
