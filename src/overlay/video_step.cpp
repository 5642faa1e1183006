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
// A player stepping back through a long run of frames between key frames takes over a
// second for one frame at 720p, more at 1080p or on a loaded machine.
constexpr int kChangeLimitMs = 5000;

bool samePixels(const Image& a, const Image& b) {
  for (int y = 0; y < a.height; ++y)
    if (std::memcmp(a.row(y), b.row(y), size_t(a.width) * 4) != 0) return false;
  return true;
}

// Waits, after a key has gone up, until the player shows another picture than `before`,
// or the time limit passes; false then. A player ignores a step key that arrives while it
// is still busy with the previous one, so the next key must wait for this picture.
bool waitForNewPicture(Desktop& desktop, const OverlayWindow& o, const Image* before, Image* probe) {
  sleepMs(kAfterKeyMs);
  if (!before || !probe) return true;
  const auto start = std::chrono::steady_clock::now();
  // Slept time counts too, so a back-end whose sleeps take no time still stops.
  for (int slept = kAfterKeyMs; slept < kChangeLimitMs; slept += kPollMs) {
    if (!desktop.captureWindow(o.videoWindow, o.sourceX, o.sourceY, probe->width, probe->height, *probe)) return true;
    if (!samePixels(*before, *probe)) return true;
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kChangeLimitMs - kAfterKeyMs)) break;
    sleepMs(kPollMs);
  }
  return false;
}

// The user is told when the reference has fallen out of step with the animation; keys typed
// during the step are dropped first, so the message is not dismissed before it shows.
void tellVideoDidNotStep(const InputState& input) {
  while (!nextKeyText().empty()) {
  }
  showPrompt(input, "the video did not step");
  waitKey();
}

}  // namespace

void stepVideo(OverlayWindow& overlay, InputState& input, StepDirection direction) {
  Desktop* desktop = screen().desktop;
  // Keys sent with no player in front would reach whatever has the focus, our own window
  // included, where they would step the animation again.
  if (!desktop || overlay.videoWindow == kNoWindow || overlay.videoWindow == desktop->desktopWindow()) return;
  const int key = direction == StepDirection::Back ? kVirtualKeyComma : kVirtualKeyPeriod;
  const int w = std::clamp(overlay.width, 1, kMaxOverlaySide), h = std::clamp(overlay.height, 1, kMaxOverlaySide);
  Image* before = createImage(w, h, 0);
  Image* probe = createImage(w, h, 0);

  // Where the platform can, the player holds the focus only while its key is typed, so keys
  // the user types during the waits below come to us and never to the player.
  const bool alone = desktop->canTypeKeyAlone();
  if (!alone) {
    desktop->bringToFront(overlay.videoWindow);
    sleepMs(kFrontWaitMs);
  }
  // A player that showed nothing new for one key is not waited for again: its other keys
  // still go, with the short wait only, and the user is told once.
  bool stepped = true;
  for (int i = 0; i < kKeyPresses; ++i) {
    const bool haveBefore =
        before && desktop->captureWindow(overlay.videoWindow, overlay.sourceX, overlay.sourceY, w, h, *before);
    // A player window that can no longer be copied has gone: its keys would reach another window.
    if (before && !haveBefore) break;
    if (alone) {
      desktop->typeKeyAlone(overlay.videoWindow, key);
    } else {
      desktop->sendKey(key, false);
      sleepMs(kKeyHoldMs);
      desktop->sendKey(key, true);
    }
    if (stepped) {
      stepped = waitForNewPicture(*desktop, overlay, haveBefore ? before : nullptr, probe);
    } else {
      sleepMs(kAfterKeyMs);
    }
  }
  destroyImage(before);
  destroyImage(probe);
  if (screen().backend) screen().backend->takeFocus();
  if (!stepped) tellVideoDidNotStep(input);
}
