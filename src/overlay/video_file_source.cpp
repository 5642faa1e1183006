#include "overlay/video_file_source.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "overlay/overlay_window.h"
#include "platform/draw.h"

namespace {
// A seek that lands after the frame asked for is retried from earlier key frames this often.
constexpr int kSeekRetries = 3;

std::string secondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", seconds);
  return text;
}
}  // namespace

std::unique_ptr<VideoFileSource> VideoFileSource::open(const std::string& path, int32_t startFrame, int32_t step,
                                                       std::string& why) {
  std::unique_ptr<VideoDecoder> decoder = openVideoDecoder(path, why);
  if (!decoder) return nullptr;
  std::unique_ptr<VideoFileSource> source(new VideoFileSource(path, std::move(decoder), startFrame, step));
  if (source->frameCount() == 0) {
    why = "The video has no frames with timestamps";
    return nullptr;
  }
  // The first picture is decoded before the run goes on: a clip that opens but cannot be
  // decoded is found out here, where it can still be said.
  const int32_t first = source->startFrame();
  source->wantClipFrame(first, 1);
  source->decodeToward(first, source->generation_);
  PicturePtr picture = source->cache_.find(first);
  if (!picture || picture->pixels.empty()) {
    why = "The video's frames cannot be decoded";
    return nullptr;
  }
  source->worker_ = std::thread(&VideoFileSource::work, source.get());
  return source;
}

VideoFileSource::VideoFileSource(std::string path, std::unique_ptr<VideoDecoder> decoder, int32_t startFrame,
                                 int32_t step)
    : path_(std::move(path)),
      decoder_(std::move(decoder)),
      index_(decoder_->info().packets),
      step_(std::max(step, 1)),
      cache_(cacheCapacityFor(decoder_->info().width, decoder_->info().height)),
      start_(std::clamp(startFrame, 0, std::max(index_.frameCount() - 1, 0))) {
  cache_.setPosition(start_, 1, index_.frameCount());
}

VideoFileSource::~VideoFileSource() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    ++generation_;  // so a long decode run stops at its next frame
  }
  workToDo_.notify_all();
  if (worker_.joinable()) worker_.join();
}

int32_t VideoFileSource::startFrame() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return start_;
}

double VideoFileSource::secondsOf(int32_t frame) const {
  if (frameCount() == 0) return 0;
  frame = std::clamp(frame, 0, frameCount() - 1);
  return double(index_.ptsOf(frame) - index_.ptsOf(0)) * double(info().timeBaseNum) / double(info().timeBaseDen);
}

void VideoFileSource::wantClipFrame(int32_t frame, int32_t stride) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t at = std::clamp(frame, 0, std::max(frameCount() - 1, 0));
    if (at == cache_.position() && stride == cache_.stride()) return;
    cache_.setPosition(at, stride, frameCount());
    ++generation_;
  }
  workToDo_.notify_all();
}

void VideoFileSource::showAnimationFrame(int32_t frame) {
  const int64_t clipFrame = int64_t(startFrame()) + int64_t(std::max(frame, 0)) * step_;
  // Past the clip's end the last frame stays on show.
  wantClipFrame(int32_t(std::min<int64_t>(clipFrame, frameCount() - 1)), step_);
}

int32_t VideoFileSource::framesWithOwnPicture() const {
  const int32_t left = frameCount() - startFrame();
  return left <= 0 ? 1 : (left + step_ - 1) / step_;
}

std::string VideoFileSource::frameLabel(int32_t frame) const {
  const int64_t clipFrame = int64_t(startFrame()) + int64_t(std::max(frame, 0)) * step_;
  const int32_t want = int32_t(std::min<int64_t>(clipFrame, frameCount() - 1));
  std::string text = clipFrame >= frameCount()
                         ? "past the clip's end: its last frame " + std::to_string(frameCount() - 1)
                         : "clip frame " + std::to_string(clipFrame) + "  " + secondsText(secondsOf(want));
  // Until the decoder has the frame, the picture is still the one before.
  const int32_t shown = shownFrame();
  if (shown >= 0 && shown != want) text += "  (showing " + std::to_string(shown) + ")";
  return text;
}

void VideoFileSource::setupKey(const std::string& key) {
  int32_t start = startFrame();
  if (key == ",") --start;
  else if (key == ".") ++start;
  else if (key == "<" || key == ">") {
    // One second by the clip's own timestamps, so a variable frame rate moves by time, not by a count.
    const double unitsPerSecond = double(info().timeBaseDen) / double(std::max<int64_t>(info().timeBaseNum, 1));
    const int64_t here = index_.ptsOf(std::clamp(start, 0, frameCount() - 1));
    const int64_t there = here + int64_t(std::llround(key == ">" ? unitsPerSecond : -unitsPerSecond));
    start = index_.frameAtOrBefore(there);
    if (key == ">" && start <= startFrame()) start = startFrame() + 1;
  } else {
    return;
  }
  start = std::clamp(start, 0, frameCount() - 1);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    start_ = start;
  }
  wantClipFrame(start, 1);
}

std::string VideoFileSource::setupStatus() const {
  const int32_t start = startFrame();
  return "clip frame " + std::to_string(start) + " of " + std::to_string(frameCount()) + "  " +
         secondsText(secondsOf(start)) + "   , . one frame  < > one second";
}

int32_t VideoFileSource::shownFrame() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shownFrame_;
}

int32_t VideoFileSource::cachedFrames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cache_.size();
}

bool VideoFileSource::hasNewPicture() {
  std::lock_guard<std::mutex> lock(mutex_);
  return cache_.position() != shownFrame_ && cache_.find(cache_.position()) != nullptr;
}

PicturePtr VideoFileSource::waitForFrame(int32_t frame, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  PicturePtr found;
  frameReady_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return bool(found = cache_.find(frame)); });
  return found;
}

void VideoFileSource::capture(OverlayWindow& overlay) {
  PicturePtr picture;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t want = cache_.position();
    if (PicturePtr ready = cache_.find(want)) {
      shown_ = std::move(ready);
      shownFrame_ = want;
    }
    picture = shown_;
  }
  Image* target = overlay.displayImage;
  if (!target) return;
  fillImage(target, kNoVideoColour);
  if (!picture || picture->pixels.empty()) return;
  // The part of the rectangle that lies on the picture; the rest stays grey.
  const int32_t x0 = std::max(0, -overlay.sourceX), y0 = std::max(0, -overlay.sourceY);
  const int32_t x1 = std::min(target->width, picture->width - overlay.sourceX);
  const int32_t y1 = std::min(target->height, picture->height - overlay.sourceY);
  if (x1 <= x0) return;
  for (int32_t y = y0; y < y1; ++y)
    std::memcpy(target->row(y) + x0,
                picture->pixels.data() + size_t(y + overlay.sourceY) * size_t(picture->width) + (x0 + overlay.sourceX),
                size_t(x1 - x0) * 4);
}

void VideoFileSource::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!quit_) {
    const int32_t target = cache_.nextMissing();
    if (target < 0) {
      workToDo_.wait(lock);
      continue;
    }
    const uint64_t generation = generation_;
    lock.unlock();
    decodeToward(target, generation);
    lock.lock();
  }
}

// Decodes until the target frame is in the cache, keeping every frame on the way that the
// cache wants. Goes on from the decoder's place when the target lies ahead of it in the same
// group of pictures, else seeks to the target's key frame.
void VideoFileSource::decodeToward(int32_t target, uint64_t generation) {
  SeekPoint seek = index_.seekPointFor(target);
  const bool goOn = lastDecoded_ >= 0 && target > lastDecoded_ &&
                    index_.seekPointFor(lastDecoded_).keyIndex == seek.keyIndex;
  if (!goOn) {
    decoder_->seek(seek.timestamp);
    lastDecoded_ = -1;
  }
  // Pictures before the key frame that decoding started from may lack their references.
  int64_t firstUsable = goOn ? INT64_MIN : seek.keyPts;
  int retries = 0;
  for (;;) {
    int64_t pts = 0;
    if (!decoder_->nextFrame(pts)) {
      lastDecoded_ = -1;
      putSubstitute(target);
      return;
    }
    const int32_t n = index_.frameAt(pts);
    if (n < 0 || pts < firstUsable) continue;  // not shown (before an edit list's start), or not whole
    if (lastDecoded_ < 0 && n > target) {
      // The seek landed past the target: start from the key frame before.
      if (retries++ < kSeekRetries && seek.keyIndex >= 0) {
        seek = index_.seekPointBefore(seek);
        decoder_->seek(seek.timestamp);
        firstUsable = seek.keyPts;
        continue;
      }
    }
    lastDecoded_ = n;
    bool keep, moved;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      keep = (cache_.wanted(n) || n == target) && !cache_.find(n);
      moved = generation_ != generation;
    }
    if (keep || n > target) {
      auto picture = std::make_shared<Picture>();
      if (!decoder_->convertFrame(*picture)) picture->pixels.clear();
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (keep) cache_.insert(n, picture);
        // A frame the decoder never gave (a damaged stream) is shown as the next one it did.
        if (n > target && !cache_.find(target)) cache_.insert(target, picture);
      }
      frameReady_.notify_all();
    }
    if (n >= target) return;
    if (moved) {
      std::lock_guard<std::mutex> lock(mutex_);
      // The position changed: plan again, unless this run still leads to what is wanted first.
      if (quit_ || cache_.nextMissing() != target) return;
      generation = generation_;
    }
  }
}

// The stream ended or failed before the target: the nearest earlier picture stands in for
// it, so the cache never waits for a frame that will not come.
void VideoFileSource::putSubstitute(int32_t target) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cache_.find(target)) return;
    PicturePtr stand;
    for (int32_t f = target - 1; f >= 0 && !stand && target - f < 1000; --f) stand = cache_.find(f);
    cache_.insert(target, stand ? stand : std::make_shared<Picture>());
  }
  frameReady_.notify_all();
}
