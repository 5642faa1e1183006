#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "overlay/frame_cache.h"
#include "overlay/frame_index.h"

// What opening a clip learns about its video stream.
struct ClipInfo {
  int32_t width = 0, height = 0;
  int64_t timeBaseNum = 1, timeBaseDen = 1;  // seconds per timestamp unit
  std::vector<PacketStamp> packets;           // every packet of the stream, in file order
};

// One video stream of a clip file, decoded frame after frame from a seek point. Used by one
// thread at a time.
class VideoDecoder {
 public:
  virtual ~VideoDecoder() = default;
  virtual const ClipInfo& info() const = 0;
  // Goes to the key frame at or before the timestamp (INT64_MIN: the stream's start).
  virtual bool seek(int64_t timestamp) = 0;
  // Decodes the next frame in presentation order and gives its timestamp; false at the end
  // of the stream or when nothing more can be decoded.
  virtual bool nextFrame(int64_t& pts) = 0;
  // The frame nextFrame last gave, as 0xAARRGGBB with alpha 255.
  virtual bool convertFrame(Picture& into) = 0;
};

// Opens the clip's first video stream and reads its packets' timestamps. On failure gives
// nullptr and says why in words for the user.
std::unique_ptr<VideoDecoder> openVideoDecoder(const std::string& path, std::string& why);
// False in a build that has no video decoder.
bool videoFilesSupported();
