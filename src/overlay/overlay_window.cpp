#include "overlay/overlay_window.h"

#include <algorithm>
#include <cctype>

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
  if (!desktop || overlay.playerSteps.closed) return;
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
  // A copy that fails because the window has gone: said, and no key is typed for it.
  if (!copy.copied && overlay.videoWindow != desktop->desktopWindow()) {
    bool there = false;
    for (const TopWindow& w : desktop->topLevelWindows()) there = there || w.id == overlay.videoWindow;
    if (!there) overlay.playerSteps.closed = true;
  }
}

bool findClosedVideoWindow(OverlayWindow& overlay, int32_t frame, int64_t nowMs) {
  Desktop* desktop = screen().desktop;
  if (!overlay.playerSteps.closed || !desktop || overlay.videoTitle.empty() || nowMs < overlay.nextWindowLookMs)
    return false;
  overlay.nextWindowLookMs = nowMs + 1000;
  std::string wanted = overlay.videoTitle;
  for (char& c : wanted) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const TopWindow& w : desktop->topLevelWindows()) {
    std::string title = w.title;
    for (char& c : title) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (title.find(wanted) == std::string::npos) continue;
    overlay.videoWindow = w.id;
    desktop->prepareCapture(w.id);
    // Where the new window's player stands is not known: it is taken as in step from here.
    overlay.playerSteps = PlayerSteps{};
    overlay.playerSteps.at = int64_t(kPlayerFramesPerStep) * frame;
    overlay.playerSteps.notice = "found the video window again";
    return true;
  }
  return false;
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
