#include "overlay/frame_cache.h"

#include <algorithm>
#include <cstdlib>

namespace {
// About 40 frames of 1920 x 1080: enough for a dozen back steps of three, small beside a desktop's memory.
constexpr int64_t kCacheBytes = int64_t(320) << 20;
}  // namespace

int32_t cacheCapacityFor(int32_t width, int32_t height) {
  const int64_t frameBytes = std::max<int64_t>(1, int64_t(width) * height * 4);
  return int32_t(std::clamp<int64_t>(kCacheBytes / frameBytes, 3, 256));
}

FrameCache::FrameCache(int32_t capacity) : capacity_(std::max(capacity, 3)) {
  // Forward steps are cheap to decode on demand; back steps are not, so most room is behind.
  ahead_ = std::max(1, (capacity_ - 1) / 3);
  behind_ = capacity_ - 1 - ahead_;
}

void FrameCache::setPosition(int32_t position, int32_t stride, int32_t frameCount) {
  position_ = position;
  stride_ = std::max(stride, 1);
  frameCount_ = frameCount;
}

PicturePtr FrameCache::find(int32_t frame) const {
  const auto it = frames_.find(frame);
  return it == frames_.end() ? nullptr : it->second;
}

bool FrameCache::wanted(int32_t frame) const {
  if (!inClip(frame)) return false;
  const int32_t offset = frame - position_;
  if (offset % stride_ != 0) return false;
  const int32_t k = offset / stride_;
  return k >= -behind_ && k <= ahead_;
}

void FrameCache::insert(int32_t frame, PicturePtr picture) {
  frames_[frame] = std::move(picture);
  while (int32_t(frames_.size()) > capacity_) {
    // Frames outside the window first, then the farthest from the position.
    auto victim = frames_.end();
    int64_t worst = -1;
    for (auto it = frames_.begin(); it != frames_.end(); ++it) {
      if (it->first == frame) continue;
      const int64_t score = (wanted(it->first) ? 0 : int64_t(1) << 40) + std::abs(int64_t(it->first) - position_);
      if (score > worst) worst = score, victim = it;
    }
    if (victim == frames_.end()) break;
    frames_.erase(victim);
  }
}

int32_t FrameCache::nextMissing() const {
  auto missing = [&](int32_t k) {
    const int64_t f = int64_t(position_) + int64_t(k) * stride_;
    return f >= 0 && f < frameCount_ && !frames_.count(int32_t(f));
  };
  if (missing(0)) return position_;
  int32_t behindMissing = 0;
  for (int32_t k = 1; k <= behind_; ++k) behindMissing += missing(-k) ? 1 : 0;
  const bool refillBehind = missing(-1) || behindMissing * 2 >= behind_;
  for (int32_t k = 1; k <= std::max(ahead_, behind_); ++k) {
    if (k <= ahead_ && missing(k)) return position_ + k * stride_;
    if (refillBehind && k <= behind_ && missing(-k)) return position_ - k * stride_;
  }
  return -1;
}
