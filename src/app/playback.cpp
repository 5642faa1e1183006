#include "app/playback.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
constexpr int32_t kRateCount = int32_t(std::size(kPlaybackRates));

// Frames since the anchor at nowMs, counted from the exact rate so no rounding builds up.
int64_t framesSinceAnchor(const Playback& p, int64_t nowMs) {
  const int64_t elapsed = std::max<int64_t>(0, nowMs - p.anchorMs);
  return elapsed * playbackRate(p) / 1000;
}

// The loop's animation time at nowMs, from the start of its first step, wrapped into the loop.
double loopTimeMs(const Playback& p, int64_t nowMs) {
  const double total = p.endsMs.back();
  const double start = p.anchorStep > 0 ? p.endsMs[size_t(p.anchorStep - 1)] : 0.0;
  const double elapsed = double(std::max<int64_t>(0, nowMs - p.anchorMs)) * playbackRate(p) / kPlaybackRates[kDefaultRateIndex];
  return std::fmod(start + elapsed, total);
}

int32_t stepAt(const Playback& p, double loopMs) {
  const auto end = std::upper_bound(p.endsMs.begin(), p.endsMs.end(), loopMs);
  return int32_t(std::min<ptrdiff_t>(end - p.endsMs.begin(), ptrdiff_t(p.endsMs.size()) - 1));
}
}  // namespace

void setPlaybackLoop(Playback& p, std::vector<int32_t> order, const std::vector<double>& durationsMs) {
  p.order = std::move(order);
  p.endsMs.clear();
  double end = 0;
  for (size_t i = 0; i < p.order.size(); ++i) {
    end += i < durationsMs.size() && durationsMs[i] > 0 ? durationsMs[i] : 1000.0 / 12;
    p.endsMs.push_back(end);
  }
  if (p.order.empty()) p.endsMs.clear();
}

int32_t playbackRate(const Playback& p) { return kPlaybackRates[std::clamp(p.rateIndex, 0, kRateCount - 1)]; }

void initPlayback(Playback& p) { p = Playback{}; }

void startPlayback(Playback& p, int32_t currentFrame, int64_t nowMs) {
  p.playing = true;
  p.startFrame = currentFrame;
  p.anchorFrame = currentFrame;
  p.anchorMs = nowMs;
  const auto at = std::find(p.order.begin(), p.order.end(), currentFrame);
  p.anchorStep = at == p.order.end() ? 0 : int32_t(at - p.order.begin());
}

int32_t stopPlayback(Playback& p) {
  p.playing = false;
  return p.startFrame;
}

void changePlaybackRate(Playback& p, int step, int32_t shownFrame, int64_t nowMs) {
  // Counting goes on from the frame on screen, so a change never jumps the animation.
  if (!p.order.empty()) p.anchorStep = stepAt(p, loopTimeMs(p, nowMs));
  p.rateIndex = std::clamp(p.rateIndex + step, 0, kRateCount - 1);
  p.anchorFrame = shownFrame;
  p.anchorMs = nowMs;
}

int32_t playbackFrame(const Playback& p, int32_t frameCount, int64_t nowMs) {
  if (frameCount <= 0) return 0;
  if (!p.order.empty()) return std::clamp(p.order[size_t(stepAt(p, loopTimeMs(p, nowMs)))], 0, frameCount - 1);
  const int64_t start = std::clamp<int64_t>(p.anchorFrame, 0, frameCount - 1);
  return int32_t((start + framesSinceAnchor(p, nowMs)) % frameCount);
}

int64_t nextPlaybackStepMs(const Playback& p, int64_t nowMs) {
  const int64_t rate = playbackRate(p);
  if (!p.order.empty()) {
    // The end of the step on show, in the loop's time, turned back into the clock's.
    const double now = loopTimeMs(p, nowMs), end = p.endsMs[size_t(stepAt(p, now))];
    return nowMs + std::max<int64_t>(1, int64_t(std::ceil((end - now) * kPlaybackRates[kDefaultRateIndex] / rate)));
  }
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
