#include <gtest/gtest.h>

#include "overlay/frame_cache.h"

namespace {
PicturePtr picture() { return std::make_shared<Picture>(); }

// Decodes every frame the cache asks for, as the decoder does with one key frame at 0: the
// run to a frame passes every frame before it, and the wanted ones are kept on the way.
// Gives the frames asked for, in order.
std::vector<int32_t> fillAll(FrameCache& cache) {
  std::vector<int32_t> order;
  for (int32_t f; (f = cache.nextMissing()) >= 0 && order.size() < 100;) {
    order.push_back(f);
    for (int32_t g = 0; g < f; ++g)
      if (cache.wanted(g) && !cache.find(g)) cache.insert(g, picture());
    cache.insert(f, picture());
  }
  return order;
}

std::vector<int32_t> held(const FrameCache& cache) {
  std::vector<int32_t> frames;
  for (int32_t f = 0; f < 200; ++f)
    if (cache.find(f)) frames.push_back(f);
  return frames;
}
}  // namespace

TEST(FrameCache, AsksForThePositionThenAlternatelyAheadAndBehindEveryStride) {
  FrameCache cache(7);  // 2 ahead, 4 behind
  ASSERT_EQ(cache.ahead(), 2);
  ASSERT_EQ(cache.behind(), 4);
  cache.setPosition(30, 3, 100);
  // The run to the position keeps the frames behind it on the way.
  EXPECT_EQ(fillAll(cache), (std::vector<int32_t>{30, 33, 36}));
  EXPECT_EQ(held(cache), (std::vector<int32_t>{18, 21, 24, 27, 30, 33, 36}));
  for (int32_t f : {18, 21, 24, 27, 30, 33, 36}) EXPECT_TRUE(cache.wanted(f)) << f;
  for (int32_t f : {15, 29, 31, 39}) EXPECT_FALSE(cache.wanted(f)) << f;

  // Near the clip's ends the window is cut short instead of asking for frames that do not exist.
  FrameCache ends(7);
  ends.setPosition(2, 3, 7);
  EXPECT_EQ(fillAll(ends), (std::vector<int32_t>{2, 5}));
}

TEST(FrameCache, BackStepsRefillBehindOnlyWhenTheNextStepWouldMiss) {
  FrameCache cache(7);
  cache.setPosition(30, 3, 100);
  fillAll(cache);
  // One step forward: the new frame ahead is wanted at once.
  cache.setPosition(33, 3, 100);
  EXPECT_EQ(fillAll(cache), (std::vector<int32_t>{39}));
  EXPECT_EQ(held(cache), (std::vector<int32_t>{21, 24, 27, 30, 33, 36, 39}));
  // Back again: the frame that fell off behind alone is not worth a decode from its key frame.
  cache.setPosition(30, 3, 100);
  EXPECT_EQ(cache.nextMissing(), -1);
  // Once half the frames behind are gone they are decoded again, in one run.
  cache.setPosition(27, 3, 100);
  EXPECT_EQ(fillAll(cache), (std::vector<int32_t>{18}));
  EXPECT_EQ(held(cache), (std::vector<int32_t>{15, 18, 21, 24, 27, 30, 33}));
}

TEST(FrameCache, WhenFullDropsFramesOutsideTheWindowFarthestFirst) {
  FrameCache cache(5);  // 1 ahead, 3 behind
  cache.setPosition(10, 1, 100);
  for (int32_t f : {40, 3, 50, 7, 8, 9, 10}) cache.insert(f, picture());
  EXPECT_EQ(cache.size(), 5);
  for (int32_t f : {7, 8, 9, 10}) EXPECT_NE(cache.find(f), nullptr) << f;
  EXPECT_EQ(cache.find(50), nullptr);
  EXPECT_EQ(cache.find(40), nullptr);
  // The frame just inserted is kept even when it lies outside the window.
  cache.insert(90, picture());
  EXPECT_NE(cache.find(90), nullptr);
  EXPECT_EQ(cache.size(), 5);
  for (int32_t f : {8, 9, 10}) EXPECT_NE(cache.find(f), nullptr) << f;
}

TEST(FrameCache, CapacityFollowsThePictureSize) {
  EXPECT_GE(cacheCapacityFor(1920, 1080), 30);
  EXPECT_GT(cacheCapacityFor(1280, 720), cacheCapacityFor(1920, 1080));
  EXPECT_EQ(cacheCapacityFor(8192, 8192), 3);
  EXPECT_EQ(cacheCapacityFor(1, 1), 256);
}
