#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "overlay/frame_cache.h"
#include "overlay/frame_index.h"
#include "overlay/video_decoder.h"
#include "overlay/video_source.h"

// A clip file as the reference: animation frame f shows clip frame start + f x step, counted
// in presentation order. A thread of its own decodes the frames around the current one, so
// neither direction of a step waits for the decoder: until the frame is ready the last
// picture stays on show.
class VideoFileSource final : public VideoSource {
 public:
  // nullptr, with why, when the clip cannot be used.
  static std::unique_ptr<VideoFileSource> open(const std::string& path, int32_t startFrame, int32_t step,
                                               std::string& why);
  ~VideoFileSource() override;
  VideoFileSource(const VideoFileSource&) = delete;
  VideoFileSource& operator=(const VideoFileSource&) = delete;

  void capture(OverlayWindow& overlay) override;
  bool hasNewPicture() override;
  void step(OverlayWindow&, InputState&, StepDirection) override {}  // the frame number says where
  void showAnimationFrame(int32_t frame) override;
  // ",", "." one clip frame and "<", ">" one second move the start frame.
  void setupKey(const std::string& key) override;
  std::string setupStatus() const override;
  int32_t framesWithOwnPicture() const override;
  // "clip frame N  T s", or that the clip has ended, past its end.
  std::string frameLabel(int32_t frame) const override;
  int32_t pictureWidth() const override { return info().width; }
  int32_t pictureHeight() const override { return info().height; }

  const std::string& path() const { return path_; }
  int32_t startFrame() const;
  int32_t stepFrames() const { return step_; }
  std::optional<ClipFile> clipFile() const override { return ClipFile{path_, startFrame(), step_}; }
  ReferenceKind kind() const override { return ReferenceKind::Clip; }
  int32_t frameCount() const { return index_.frameCount(); }
  // Seconds from the first frame's timestamp.
  double secondsOf(int32_t frame) const;
  // Asks for a clip frame directly (the start-frame keys and the tests use it); every
  // `stride` frames around it are decoded ahead.
  void wantClipFrame(int32_t frame, int32_t stride);
  // The clip frame the last capture showed, or -1 before one was decoded.
  int32_t shownFrame() const;
  // The cached picture of a clip frame, waiting up to timeoutMs for it to be decoded.
  PicturePtr waitForFrame(int32_t frame, int timeoutMs);
  // Pictures held now (for tests of the cache's work).
  int32_t cachedFrames() const;

 private:
  VideoFileSource(std::string path, std::unique_ptr<VideoDecoder> decoder, int32_t startFrame, int32_t step);
  const ClipInfo& info() const { return decoder_->info(); }
  void work();
  void decodeToward(int32_t target, uint64_t generation);
  void putSubstitute(int32_t target);

  const std::string path_;
  std::unique_ptr<VideoDecoder> decoder_;  // the worker's alone once it runs
  const FrameIndex index_;
  const int32_t step_;

  mutable std::mutex mutex_;
  std::condition_variable workToDo_, frameReady_;
  FrameCache cache_;
  int32_t start_;
  bool quit_ = false;
  uint64_t generation_ = 0;  // changes with every new position
  PicturePtr shown_;
  int32_t shownFrame_ = -1;

  int32_t lastDecoded_ = -1;  // worker: the frame the decoder gave last (-1: just seeked or unknown)
  std::thread worker_;
};
