#include <algorithm>
#include <cmath>
#include <cstdio>

#include "overlay/overlay_window.h"
#include "platform/draw.h"
#include "platform/picture_pixels.h"
#include "platform/screen.h"
#include "platform/session.h"
#include "raster/rotate_scale_blit.h"

namespace {

enum class Drag { Idle, Panning, Resizing };

struct SetupState {
  Drag drag = Drag::Idle;
  int32_t grabX = 0, grabY = 0;
};

std::string lowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// The corner is "near" strictly inside 10 pixels on both axes.
bool nearCorner(const OverlayWindow& o, int32_t x, int32_t y) {
  return o.width - 10 < x && x < o.width + 10 && o.height - 10 < y && y < o.height + 10;
}

void applyMouse(SetupState& state, OverlayWindow& o, const MouseState& mouse) {
  const int32_t x = mouse.x, y = mouse.y;
  // A press is judged where it happened: in a quick drag the pointer has moved on since.
  if (state.drag == Drag::Idle && mouse.leftPressed && nearCorner(o, mouse.pressX, mouse.pressY))
    state.drag = Drag::Resizing;
  if (state.drag == Drag::Resizing) {
    // Never below 1 x 1 while the corner follows the pointer, so an Image can always be made.
    o.width = x;
    o.height = y;
    clampOverlaySize(o);
  }
  if (state.drag == Drag::Resizing && mouse.leftReleased) {
    if (o.width < 10) o.width = 10;
    if (o.height < 10) o.height = 10;
    state.drag = Drag::Idle;
  }
  if (state.drag == Drag::Idle && mouse.leftPressed) {
    state.grabX = mouse.pressX + o.sourceX;
    state.grabY = mouse.pressY + o.sourceY;
    state.drag = Drag::Panning;
  }
  if (state.drag == Drag::Panning) {
    o.sourceX = state.grabX - x;
    o.sourceY = state.grabY - y;
  }
  if (state.drag == Drag::Panning && mouse.leftReleased) state.drag = Drag::Idle;
}

void applyHeldKeys(OverlayWindow& o) {
  if (keyHeld(kScanT)) o.height -= 1;
  if (keyHeld(kScanF)) o.width -= 1;
  if (keyHeld(kScanG)) o.height += 1;
  if (keyHeld(kScanH)) o.width += 1;
  if (keyHeld(kScanI)) o.sourceY -= 1;
  if (keyHeld(kScanJ)) o.sourceX -= 1;
  if (keyHeld(kScanK)) o.sourceY += 1;
  if (keyHeld(kScanL)) o.sourceX += 1;
  clampOverlaySize(o);
}

// The part of the corner zone outside the picture, filled in the outline's red as a grip, so
// that a press there reaches our window rather than the one below. The picture itself is
// left alone: it is what the user frames.
void drawCornerHandle(Image* s, const OverlayWindow& o) {
  constexpr uint32_t kGrip = 0xFFFF0000;
  const int32_t left = o.width - 9, top = o.height - 9, right = o.width + 9, bottom = o.height + 9;
  fillBox(s, o.width, top, right, bottom, kGrip);
  fillBox(s, left, o.height, o.width - 1, bottom, kGrip);
}

// The captured picture at the screen's corner, as it shows (through the picture mapping).
void drawPicture(Image& s, const Image& picture) {
  const int w = std::min(s.width, picture.width), h = std::min(s.height, picture.height);
  for (int y = 0; y < h; ++y) copyPictureRow(s.row(y), picture.row(y), w);
}

// Halves go to the even neighbour.
int32_t nearestHalf(int32_t value) { return int32_t(std::nearbyint(value / 2.0)); }

void drawSetupScreen(const OverlayWindow& o, const Image* reference) {
  Image* s = screenImage();
  giveBackScreenParts();
  lockScreen();
  if (s) {
    // See-through around the picture, whatever background the caller has set so far.
    fillImage(s, kKeyColour);
    touchScreen();
    if (o.displayImage) {
      drawPicture(*s, *o.displayImage);
      // The frame goes on the screen, not into the picture, which holds only what was copied.
      drawBox(s, 0, 0, o.width - 1, o.height - 1, 0xFFFF0000);
    }
    drawCornerHandle(s, o);
    if (reference && reference->width >= 2 && reference->height >= 2 && s->width >= 4 && s->height >= 4)
      rotateScaleBlit(nullptr, nearestHalf(o.width), nearestHalf(o.height), reference, 2, 2, 0, false, false, false,
                      255);
    drawText(s, 0, 0, std::to_string(rowWidth(o.width)));
    drawText(s, 0, 10, "width:  " + std::to_string(o.width) + "px");
    drawText(s, 0, 20, "height: " + std::to_string(o.height) + "px");
    if (o.source) drawText(s, 0, 30, o.source->setupStatus());
  }
  unlockScreen();
}

}  // namespace

WindowId findVideoWindow(const std::string& title) {
  Desktop* desktop = screen().desktop;
  if (!desktop) return kNoWindow;
  if (title.empty()) return desktop->desktopWindow();
  const std::string wanted = lowerAscii(title);
  for (const TopWindow& w : desktop->topLevelWindows()) {
    printLine(w.title);
    if (lowerAscii(w.title).find(wanted) != std::string::npos) return w.id;
  }
  return kNoWindow;
}

void setUpOverlay(OverlayWindow& overlay, const std::string& title, InputState& input, const Image* reference) {
  if (referenceIsClip(overlay)) {
    if (const std::optional<ClipFile> clip = overlay.source->clipFile()) {
      std::printf("capture: none: the reference is the clip %s\n", clip->path.c_str());
      std::fflush(stdout);
    }
    runSetupScreen(overlay, input, reference);
    return;
  }
  overlay.videoWindow = findVideoWindow(title);
  Desktop* desktop = screen().desktop;
  if (overlay.videoWindow == kNoWindow) {
    // A player drawing straight to Wayland has no X11 window to find.
    showPrompt(input, "Could not find window: " + title +
                          (inWaylandSession() ? " (only X11 windows can be found: mpv --vo=x11, or use --video)" : ""));
    waitForKeyPress();
  } else if (desktop) {
    desktop->prepareCapture(overlay.videoWindow);
  }
  if (desktop) {
    std::printf("capture: %s\n", overlay.videoWindow == kNoWindow ? "none (no video window)" : desktop->captureMethod().c_str());
    std::fflush(stdout);
  }
  runSetupScreen(overlay, input, reference);
}

void runSetupScreen(OverlayWindow& overlay, InputState& input, const Image* reference) {
  SetupState state;
  for (;;) {
    pollKeys(input);
    while (pollEvent(input)) {
    }
    if (overlay.source) overlay.source->setupKey(input.lastKey);
    applyMouse(state, overlay, input.mouse);
    applyHeldKeys(overlay);
    rebuildOverlayImages(overlay);
    capture(overlay);
    drawSetupScreen(overlay, reference);
    sleepMs(1);
    if (input.lastKey == "\r") break;
  }
}
