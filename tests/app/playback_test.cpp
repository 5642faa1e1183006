#include <gtest/gtest.h>

#include "app/playback.h"

namespace {

Playback playingFrom(int32_t frame, int64_t nowMs) {
  Playback p;
  initPlayback(p);
  startPlayback(p, frame, nowMs);
  return p;
}

TEST(Playback, TwelveFramesASecondWithoutDrift) {
  const Playback p = playingFrom(2, 1000);
  EXPECT_EQ(playbackRate(p), 12);
  // Expected frame: the start frame plus the whole steps elapsed, wrapped at 8. At 1083 ms, 83 *
  // 12 / 1000 is still 0 steps; at 1500 it is 6, and (2 + 6) % 8 = 0.
  struct {
    int64_t at;
    int32_t frame;
  } cases[] = {{1000, 2}, {1083, 2}, {1084, 3}, {1166, 3}, {1167, 4}, {1250, 5}, {1500, 0}, {2000, 6}, {61000, 2}};
  for (const auto& c : cases) EXPECT_EQ(playbackFrame(p, 8, c.at), c.frame) << c.at;  // 8 frames loop
  // The loop can wait exactly until the next frame is due.
  EXPECT_EQ(nextPlaybackStepMs(p, 1000), 1084);
  EXPECT_EQ(nextPlaybackStepMs(p, 1084), 1167);
  EXPECT_EQ(playbackFrame(p, 1, 5000), 0);
  // A count of 0 must give frame 0 too, though there is nothing to wrap by.
  EXPECT_EQ(playbackFrame(p, 0, 5000), 0);
}

TEST(Playback, RateStepsKeepTheFrameOnScreenAndStayInTheTable) {
  Playback p = playingFrom(0, 0);
  ASSERT_EQ(playbackFrame(p, 100, 500), 6);
  // The frame and time passed here become the new base: 6 + 15 = 21 a second later. Counting from
  // the old start at the new rate would already show 7 at 500 ms.
  changePlaybackRate(p, 1, 6, 500);
  EXPECT_EQ(playbackRate(p), 15);
  EXPECT_EQ(playbackFrame(p, 100, 500), 6) << "no jump at the change";
  EXPECT_EQ(playbackFrame(p, 100, 1500), 21);
  for (int i = 0; i < 40; ++i) changePlaybackRate(p, -1, 0, 2000);
  EXPECT_EQ(playbackRate(p), 1);
  for (int i = 0; i < 40; ++i) changePlaybackRate(p, 1, 0, 2000);
  EXPECT_EQ(playbackRate(p), 30);
  EXPECT_EQ(stopPlayback(p), 0) << "back to where play began";
  EXPECT_FALSE(p.playing);
}

TEST(Playback, KeysThatStartChangeAndStop) {
  Playback idle;
  initPlayback(idle);
  EXPECT_EQ(classifyPlaybackKey(idle, " "), PlaybackKey::Start);
  // The rate keys mean nothing until play has begun.
  for (const char* k : {"", "<", ">", "p", ","}) EXPECT_EQ(classifyPlaybackKey(idle, k), PlaybackKey::None) << k;
  const Playback playing = playingFrom(0, 0);
  EXPECT_EQ(classifyPlaybackKey(playing, ""), PlaybackKey::None);
  EXPECT_EQ(classifyPlaybackKey(playing, "<"), PlaybackKey::Slower);
  EXPECT_EQ(classifyPlaybackKey(playing, ">"), PlaybackKey::Faster);
  for (const char* k : {" ", ".", "p", "\x13", "\x1b"}) EXPECT_EQ(classifyPlaybackKey(playing, k), PlaybackKey::Stop) << k;
}

}  // namespace

namespace {

// Frames with lengths of their own play for those lengths, in the loop's order, and a rate
// key scales them from where play is.
TEST(Playback, ALoopOfItsOwnPlaysEachFrameForItsDuration) {
  Playback p;
  initPlayback(p);
  setPlaybackLoop(p, {1, 2, 3, 2}, {40, 100, 250, 100});  // a ping-pong over frames 1 to 3
  startPlayback(p, 3, 1000);                              // from the step showing frame 3
  const struct {
    int64_t at;
    int32_t frame;
  } cases[] = {{1000, 3}, {1249, 3}, {1250, 2}, {1349, 2}, {1350, 1}, {1389, 1}, {1390, 2}, {1490, 3}, {1740, 2}};
  for (const auto& c : cases) EXPECT_EQ(playbackFrame(p, 4, c.at), c.frame) << c.at;
  EXPECT_EQ(nextPlaybackStepMs(p, 1000), 1250);
  EXPECT_EQ(nextPlaybackStepMs(p, 1350), 1390);
  changePlaybackRate(p, 3, 2, 1260);  // 24 a second: twice as fast, from frame 2's start
  EXPECT_EQ(playbackFrame(p, 4, 1309), 2);
  EXPECT_EQ(playbackFrame(p, 4, 1310), 1);
}

}  // namespace
