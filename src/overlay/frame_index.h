#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// One packet of a clip's video stream as the file stores it, in file (decode) order.
struct PacketStamp {
  int64_t pts = 0;
  int64_t dts = 0;
  bool key = false;
  bool discard = false;  // before the start of the clip's edit list: decoded, never shown
};

// Where decoding has to start so that a frame comes out: the key frame's timestamp to
// seek to, and its place among the key frames (for stepping one key frame further back).
struct SeekPoint {
  int64_t timestamp = INT64_MIN;  // INT64_MIN: the start of the stream
  int32_t keyIndex = -1;  // -1: the start of the stream
  int64_t keyPts = INT64_MIN;  // the key frame's own picture time
};

// The frames of a clip numbered in presentation order from their timestamps, so that the
// same number is the same picture whatever order frames are decoded or asked for in:
// B-frames (decode order differs), variable frame rates (uneven gaps) and edit lists
// (packets that are decoded but not shown) all number the same way every time.
class FrameIndex {
 public:
  FrameIndex() = default;
  // Packets without a usable timestamp are left out.
  explicit FrameIndex(const std::vector<PacketStamp>& packets);

  int32_t frameCount() const { return int32_t(pts_.size()); }
  int64_t ptsOf(int32_t frame) const { return pts_[size_t(frame)]; }
  // The number of the frame with this timestamp, or -1 when no frame has it.
  int32_t frameAt(int64_t pts) const;
  // The last frame shown at or before this timestamp (0 before the first).
  int32_t frameAtOrBefore(int64_t pts) const;
  // The latest key frame whose picture comes at or before the frame: decoding from there
  // reaches it, including the leading pictures of an open GOP, which need the key frame before.
  SeekPoint seekPointFor(int32_t frame) const;
  // The key frame before the given one, for a seek that landed too late.
  SeekPoint seekPointBefore(const SeekPoint& point) const;

 private:
  std::vector<int64_t> pts_;  // sorted, one per frame shown
  struct Key {
    int64_t pts, seek;
  };
  std::vector<Key> keys_;  // sorted by pts
};
