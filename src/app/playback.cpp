#include "app/playback.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr int32_t kRateCount = int32_t(std::size(kPlaybackRates));

// Frames since the anchor at nowMs, counted from the exact rate so no rounding builds up.
int64_t framesSinceAnchor(const Playback& p, int64_t nowMs) {
  const int64_t elapsed = std::max<int64_t>(0, nowMs - p.anchorMs);
  return elapsed * playbackRate(p) / 1000;
}
}  // namespace

int32_t playbackRate(const Playback& p) { return kPlaybackRates[std::clamp(p.rateIndex, 0, kRateCount - 1)]; }

void initPlayback(Playback& p) { p = Playback{}; }

void startPlayback(Playback& p, int32_t currentFrame, int64_t nowMs) {
  p.playing = true;
  p.startFrame = currentFrame;
  p.anchorFrame = currentFrame;
  p.anchorMs = nowMs;
}

int32_t stopPlayback(Playback& p) {
  p.playing = false;
  return p.startFrame;
}

void changePlaybackRate(Playback& p, int step, int32_t shownFrame, int64_t nowMs) {
  p.rateIndex = std::clamp(p.rateIndex + step, 0, kRateCount - 1);
  // Counting goes on from the frame on screen, so a change never jumps the animation.
  p.anchorFrame = shownFrame;
  p.anchorMs = nowMs;
}

int32_t playbackFrame(const Playback& p, int32_t frameCount, int64_t nowMs) {
  if (frameCount <= 0) return 0;
  const int64_t start = std::clamp<int64_t>(p.anchorFrame, 0, frameCount - 1);
  return int32_t((start + framesSinceAnchor(p, nowMs)) % frameCount);
}

int64_t nextPlaybackStepMs(const Playback& p, int64_t nowMs) {
  const int64_t rate = playbackRate(p);
  const int64_t next = framesSinceAnchor(p, nowMs) + 1;
  // The first millisecond at which next * 1000 / rate is reached.
  return p.anchorMs + (next * 1000 + rate - 1) / rate;
}

PlaybackKey classifyPlaybackKey(const Playback& p, const std::string& key) {
  if (!p.playing) return key == " " ? PlaybackKey::Start : PlaybackKey::None;
  if (key.empty()) return PlaybackKey::None;
  if (key == "<") return PlaybackKey::Slower;
  if (key == ">") return PlaybackKey::Faster;
  return PlaybackKey::Stop;
}
