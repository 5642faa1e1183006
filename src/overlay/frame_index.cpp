#include "overlay/frame_index.h"

#include <algorithm>
#include <limits>

namespace {
constexpr int64_t kNoTimestamp = std::numeric_limits<int64_t>::min();
}

FrameIndex::FrameIndex(const std::vector<PacketStamp>& packets) {
  for (const PacketStamp& p : packets) {
    const int64_t pts = p.pts != kNoTimestamp ? p.pts : p.dts;
    if (pts == kNoTimestamp) continue;
    if (!p.discard) pts_.push_back(pts);
    // Seek by the decode timestamp where there is one: that is what the demuxer's own index holds
    // for most containers, and it is never later than the picture's.
    if (p.key) keys_.push_back({pts, p.dts != kNoTimestamp ? std::min(p.dts, pts) : pts});
  }
  std::sort(pts_.begin(), pts_.end());
  // Two packets with one timestamp would show the same moment: count it once.
  pts_.erase(std::unique(pts_.begin(), pts_.end()), pts_.end());
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.pts < b.pts; });
}

int32_t FrameIndex::frameAt(int64_t pts) const {
  const auto it = std::lower_bound(pts_.begin(), pts_.end(), pts);
  if (it == pts_.end() || *it != pts) return -1;
  return int32_t(it - pts_.begin());
}

int32_t FrameIndex::frameAtOrBefore(int64_t pts) const {
  const auto it = std::upper_bound(pts_.begin(), pts_.end(), pts);
  return it == pts_.begin() ? 0 : int32_t(it - pts_.begin()) - 1;
}

SeekPoint FrameIndex::seekPointFor(int32_t frame) const {
  if (frame < 0 || frame >= frameCount()) return {};
  const int64_t pts = pts_[size_t(frame)];
  const auto it = std::upper_bound(keys_.begin(), keys_.end(), pts, [](int64_t v, const Key& k) { return v < k.pts; });
  if (it == keys_.begin()) return {kNoTimestamp, -1, kNoTimestamp};
  const int32_t k = int32_t(it - keys_.begin()) - 1;
  return {keys_[size_t(k)].seek, k, keys_[size_t(k)].pts};
}

SeekPoint FrameIndex::seekPointBefore(const SeekPoint& point) const {
  if (point.keyIndex <= 0) return {kNoTimestamp, -1, kNoTimestamp};
  const int32_t k = point.keyIndex - 1;
  return {keys_[size_t(k)].seek, k, keys_[size_t(k)].pts};
}
