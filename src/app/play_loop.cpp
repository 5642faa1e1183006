/*
 * Builds the frame order and matching durations for one loop and stores them in the Playback; it
 * must run before startPlayback, which looks up its starting step in that order.
 */
#include "app/play_loop.h"

void choosePlaybackLoop(Playback& p, const Document& d) {
  std::vector<int32_t> order;
  const int tag = tagAt(d.records, d.currentFrame);
  if (tag >= 0) {
    const Tag& t = d.records.tags[size_t(tag)];
    if (t.direction == TagDirection::Reverse) {
      for (int f = t.to; f >= t.from; --f) order.push_back(f);
    } else {
      // A ping-pong tag from 2 to 5 gives 2 3 4 5 4 3, and the wrap brings 2 back.
      for (int f = t.from; f <= t.to; ++f) order.push_back(f);
      if (t.direction == TagDirection::PingPong)
        for (int f = t.to - 1; f > t.from; --f) order.push_back(f);
    }
  } else {
    bool timed = false;
    for (int f = 0; f < frameCount(d); ++f) timed = timed || frameAt(d.records, f).durationMs > 0;
    if (!timed) {
      // The empty order also drops any earlier tag's loop, so playbackFrame counts from
      // anchorFrame.
      setPlaybackLoop(p, {}, {});
      return;
    }
    for (int f = 0; f < frameCount(d); ++f) order.push_back(f);
  }
  std::vector<double> durations;
  for (int32_t f : order) durations.push_back(frameMs(frameAt(d.records, f)));
  setPlaybackLoop(p, std::move(order), durations);
}
