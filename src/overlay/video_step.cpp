#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>

#include "overlay/overlay_window.h"
#include "platform/screen.h"

namespace {

constexpr int kKeyPresses = 3;
constexpr int kFrontWaitMs = 50;
constexpr int kKeyHoldMs = 10;
constexpr int kAfterKeyMs = 50;
constexpr int kPollMs = 10;
constexpr int kModifierWaitMs = 500;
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

}  // namespace

std::string playerStepStatus(const PlayerSteps& steps, int32_t frame) {
  if (steps.closed) return "the video window closed";
  std::string text;
  const int64_t off = steps.at - int64_t(kPlayerFramesPerStep) * frame;
  if (off != 0)
    text = "video " + std::to_string(off < 0 ? -off : off) + (off < 0 ? " frames behind" : " frames ahead") +
           ": Ctrl+R";
  if (!steps.notice.empty()) text += (text.empty() ? "" : "  ") + steps.notice;
  return text;
}

void stepPlayer(OverlayWindow& overlay, InputState& input, int64_t frames) {
  (void)input;
  PlayerSteps& steps = overlay.playerSteps;
  Desktop* desktop = screen().desktop;
  // Keys sent with no player in front would reach whatever has the focus, our own window
  // included, where they would step the animation again.
  if (!desktop || steps.closed || overlay.videoWindow == kNoWindow || overlay.videoWindow == desktop->desktopWindow())
    return;
  if (frames == 0) return;
  const bool back = frames < 0;
  // Past a frame where the player showed it could go no further, a key is given up at once.
  int64_t wanted = back ? -frames : frames;
  if (back && steps.first) wanted = std::min<int64_t>(wanted, std::max<int64_t>(0, steps.at - *steps.first));
  if (!back && steps.last) wanted = std::min<int64_t>(wanted, std::max<int64_t>(0, *steps.last - steps.at));
  if (wanted == 0) {
    steps.notice = back ? "the video is at its first frame" : "the video is at its last frame";
    return;
  }
  steps.notice.clear();
  const int key = back ? kVirtualKeyComma : kVirtualKeyPeriod;
  const int w = std::clamp(overlay.width, 1, kMaxOverlaySide), h = std::clamp(overlay.height, 1, kMaxOverlaySide);
  Image* before = createImage(w, h, 0);
  Image* probe = createImage(w, h, 0);

  // Where the platform can, the player holds the focus only while its key is typed, so keys
  // the user types during the waits below come to us and never to the player.
  const bool alone = desktop->canTypeKeyAlone();
  if (!alone) {
    // Ctrl+R starts a step: keys sent while Ctrl is down would reach the player as Ctrl+".".
    for (int waited = 0; waited < kModifierWaitMs && keyHeld(kScanCtrl); waited += kPollMs) sleepMs(kPollMs);
    desktop->bringToFront(overlay.videoWindow);
    sleepMs(kFrontWaitMs);
  }
  for (int64_t i = 0; i < wanted; ++i) {
    const bool haveBefore =
        before && desktop->captureWindow(overlay.videoWindow, overlay.sourceX, overlay.sourceY, w, h, *before);
    // A player window that can no longer be copied has gone: its keys would reach another window.
    if (before && !haveBefore) {
      steps.closed = true;
      break;
    }
    if (alone) {
      desktop->typeKeyAlone(overlay.videoWindow, key);
    } else {
      desktop->sendKey(key, false);
      sleepMs(kKeyHoldMs);
      desktop->sendKey(key, true);
    }
    if (!waitForNewPicture(*desktop, overlay, haveBefore ? before : nullptr, probe)) {
      // Nothing new: the player is at the end of its clip, or does not answer. The rest of
      // the step is given up, and no later key goes past this place.
      (back ? steps.first : steps.last) = steps.at;
      steps.notice = "the video did not step";
      break;
    }
    steps.at += back ? -1 : 1;
  }
  destroyImage(before);
  destroyImage(probe);
  if (screen().backend) screen().backend->takeFocus();
}

void stepVideo(OverlayWindow& overlay, InputState& input, StepDirection direction) {
  stepPlayer(overlay, input, direction == StepDirection::Back ? -kPlayerFramesPerStep : kPlayerFramesPerStep);
}

void bringPlayerInStep(OverlayWindow& overlay, InputState& input, int32_t frame) {
  PlayerSteps& steps = overlay.playerSteps;
  int64_t target = int64_t(kPlayerFramesPerStep) * frame;
  // Never below the player's first frame (nor past its last), where it was seen to stop.
  if (steps.first) target = std::max(target, *steps.first);
  if (steps.last) target = std::min(target, *steps.last);
  stepPlayer(overlay, input, target - steps.at);
  // Reached where it can go: nothing more to say about the last step.
  if (steps.at == target && !steps.closed) steps.notice.clear();
}
