#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// One decoded clip frame, pixels 0xAARRGGBB with alpha 255, rows without padding.
struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
};
using PicturePtr = std::shared_ptr<const Picture>;

// Decoded frames around the current position: the frames the animation can ask for next
// (every `stride` clip frames ahead of and behind it), so a step in either direction is a
// look-up. Not thread-safe: its owner locks.
class FrameCache {
 public:
  // capacity: frames kept at most (at least 3).
  explicit FrameCache(int32_t capacity);

  void setPosition(int32_t position, int32_t stride, int32_t frameCount);
  int32_t position() const { return position_; }
  int32_t stride() const { return stride_; }
  PicturePtr find(int32_t frame) const;
  // Keeps the picture, dropping the frames least likely to be asked for when full.
  void insert(int32_t frame, PicturePtr picture);
  // A frame the window around the position holds.
  bool wanted(int32_t frame) const;
  // The next frame to decode, or -1 when there is none: the position first, then alternately
  // ahead and behind. The frames behind are asked for only once the one just behind is
  // missing or half of them are: each costs a decode from a key frame, so one refill serves
  // many back steps instead of one per step.
  int32_t nextMissing() const;
  int32_t size() const { return int32_t(frames_.size()); }
  int32_t ahead() const { return ahead_; }
  int32_t behind() const { return behind_; }

 private:
  bool inClip(int32_t frame) const { return frame >= 0 && frame < frameCount_; }
  int32_t capacity_, ahead_, behind_;
  int32_t position_ = 0, stride_ = 1, frameCount_ = 0;
  std::map<int32_t, PicturePtr> frames_;
};

// How many frames of this size fit the cache's memory budget (never fewer than 3).
int32_t cacheCapacityFor(int32_t width, int32_t height);
