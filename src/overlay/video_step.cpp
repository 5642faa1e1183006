#include <algorithm>
#include <chrono>
#include <cstring>

#include "overlay/overlay_window.h"
#include "platform/screen.h"

namespace {

constexpr int kKeyPresses = 3;
constexpr int kFrontWaitMs = 50;
constexpr int kKeyHoldMs = 10;
constexpr int kAfterKeyMs = 50;
constexpr int kPollMs = 10;
constexpr int kChangeLimitMs = 300;

bool samePixels(const Image& a, const Image& b) {
  for (int y = 0; y < a.height; ++y)
    if (std::memcmp(a.row(y), b.row(y), size_t(a.width) * 4) != 0) return false;
  return true;
}

// Waits, after a key has gone up, until the player shows another picture than `before`,
// or the time limit passes. Players step back much more slowly than forward, and a key
// typed before the previous step has shown can be lost.
void waitForNewPicture(Desktop& desktop, const OverlayWindow& o, const Image* before, Image* probe) {
  sleepMs(kAfterKeyMs);
  if (!before || !probe) return;
  const auto start = std::chrono::steady_clock::now();
  // Slept time counts too, so a back-end whose sleeps take no time still stops.
  for (int slept = kAfterKeyMs; slept < kChangeLimitMs; slept += kPollMs) {
    if (!desktop.captureWindow(o.videoWindow, o.sourceX, o.sourceY, probe->width, probe->height, *probe)) return;
    if (!samePixels(*before, *probe)) return;
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kChangeLimitMs - kAfterKeyMs)) return;
    sleepMs(kPollMs);
  }
}

}  // namespace

void stepVideo(OverlayWindow& overlay, InputState& input, StepDirection direction) {
  (void)input;  // our window comes back through the back-end, which knows it
  Desktop* desktop = screen().desktop;
  // Keys sent with no player in front would reach whatever has the focus, our own
  // window included, where they would step the animation again.
  if (!desktop || overlay.videoWindow == kNoWindow || overlay.videoWindow == desktop->desktopWindow()) return;
  const int key = direction == StepDirection::Back ? kVirtualKeyComma : kVirtualKeyPeriod;
  const int w = std::clamp(overlay.width, 1, kMaxOverlaySide), h = std::clamp(overlay.height, 1, kMaxOverlaySide);
  Image* before = createImage(w, h, 0);
  Image* probe = createImage(w, h, 0);

  desktop->bringToFront(overlay.videoWindow);
  sleepMs(kFrontWaitMs);
  for (int i = 0; i < kKeyPresses; ++i) {
    const bool haveBefore =
        before && desktop->captureWindow(overlay.videoWindow, overlay.sourceX, overlay.sourceY, w, h, *before);
    // A player window that can no longer be copied has gone: its keys would reach another window.
    if (before && !haveBefore) break;
    desktop->sendKey(key, false);
    sleepMs(kKeyHoldMs);
    desktop->sendKey(key, true);
    waitForNewPicture(*desktop, overlay, haveBefore ? before : nullptr, probe);
  }
  destroyImage(before);
  destroyImage(probe);
  if (screen().backend) screen().backend->takeFocus();
}
