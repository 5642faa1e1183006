#include "platform/input_queue.h"

#include <gtest/gtest.h>

#include <string>

TEST(InputQueue, HandsInputOnOldestFirstAndSkipsEmptyKeys) {
  InputQueue q;
  q.pushKey("a");
  q.pushKey("");
  q.pushKey("\r");
  q.pushEvent(EventKind::MouseMove, 3, 4);
  q.pushEvent(EventKind::ButtonDown, 1);
  std::string text;
  ASSERT_TRUE(q.popKey(text));
  EXPECT_EQ(text, "a");
  ASSERT_TRUE(q.popKey(text));
  EXPECT_EQ(text, "\r");
  EXPECT_FALSE(q.popKey(text));
  Event e;
  ASSERT_TRUE(q.popEvent(e));
  EXPECT_EQ(e.kind, EventKind::MouseMove);
  EXPECT_EQ(e.a, 3);
  EXPECT_EQ(e.b, 4);
  ASSERT_TRUE(q.popEvent(e));
  EXPECT_EQ(e.kind, EventKind::ButtonDown);
  EXPECT_EQ(e.a, 1);
  EXPECT_FALSE(q.popEvent(e));
}

// A flood of input keeps the oldest and drops the rest, but never a close.
TEST(InputQueue, FullQueueDropsNewInputButNeverAClose) {
  InputQueue q;
  for (size_t i = 0; i < InputQueue::kMaxKeys + 10; ++i) q.pushKey(std::to_string(i));
  for (size_t i = 0; i < InputQueue::kMaxEvents + 10; ++i) q.pushEvent(EventKind::MouseMove, int(i), 0);
  q.pushEvent(EventKind::Close, 0);
  EXPECT_EQ(q.keys.size(), InputQueue::kMaxKeys);
  EXPECT_EQ(q.keys.front(), "0");
  EXPECT_EQ(q.keys.back(), std::to_string(InputQueue::kMaxKeys - 1));
  ASSERT_EQ(q.events.size(), InputQueue::kMaxEvents + 1);
  EXPECT_EQ(q.events[InputQueue::kMaxEvents - 1].a, int(InputQueue::kMaxEvents - 1));
  EXPECT_EQ(q.events.back().kind, EventKind::Close);
}
