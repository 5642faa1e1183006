#include "platform/input_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The queue as one line: keys as themselves, events as their kind's letter.
std::string contents(const InputQueue& q) {
  std::string s;
  for (const InputItem& i : q.items()) s += i.isKey ? i.key : i.event.kind == EventKind::MouseMove ? "M" : "E";
  return s;
}
}  // namespace

TEST(InputQueue, KeepsKeysAndEventsInTheOrderTheyCame) {
  InputQueue q;
  q.pushEvent(EventKind::MouseMove, 3, 4);
  q.pushKey("a");
  q.pushKey("");
  q.pushEvent(EventKind::ButtonDown, 1);
  q.pushKey("b");
  EXPECT_EQ(contents(q), "MaEb");
  EXPECT_EQ(q.keyCount(), 2u);
  EXPECT_EQ(q.eventCount(), 2u);
  for (size_t i = 1; i < q.items().size(); ++i) EXPECT_LT(q.items()[i - 1].arrival, q.items()[i].arrival);

  // A prompt takes keys, a close watch takes events, each past the other kind.
  std::string text;
  ASSERT_TRUE(q.takeKey(text));
  EXPECT_EQ(text, "a");
  EXPECT_EQ(contents(q), "MEb");
  Event e;
  ASSERT_TRUE(q.takeEvent(e));
  EXPECT_EQ(e.kind, EventKind::MouseMove);
  EXPECT_EQ(e.a, 3);
  EXPECT_EQ(e.b, 4);
  q.take(q.items().back().arrival);
  EXPECT_EQ(contents(q), "E");
  EXPECT_FALSE(q.takeKey(text));
  q.popFront();
  EXPECT_TRUE(q.empty());
  EXPECT_FALSE(q.takeEvent(e));
}

TEST(InputQueue, ARepeatOfAHeldKeyIsDroppedWhileAKeyWaits) {
  InputQueue q;
  q.pushKey(".", true);  // nothing waits: the repeat counts
  q.pushKey(".", true);
  q.pushEvent(EventKind::MouseMove, 1, 1);
  q.pushKey(".", true);
  q.pushKey("p");  // typed keys always count
  EXPECT_EQ(contents(q), ".Mp");
  std::string text;
  while (q.takeKey(text)) {
  }
  q.pushKey(".", true);
  EXPECT_EQ(contents(q), "M.");
}

// A flood of input keeps the oldest and drops the rest, but never a close.
TEST(InputQueue, FullQueueDropsNewInputButNeverAClose) {
  InputQueue q;
  for (size_t i = 0; i < InputQueue::kMaxKeys + 10; ++i) q.pushKey(std::to_string(i));
  for (size_t i = 0; i < InputQueue::kMaxEvents + 10; ++i) q.pushEvent(EventKind::MouseMove, int(i), 0);
  q.pushEvent(EventKind::Close, 0);
  EXPECT_EQ(q.keyCount(), InputQueue::kMaxKeys);
  ASSERT_EQ(q.eventCount(), InputQueue::kMaxEvents + 1);
  EXPECT_EQ(q.items()[InputQueue::kMaxKeys - 1].key, std::to_string(InputQueue::kMaxKeys - 1));
  EXPECT_EQ(q.items()[InputQueue::kMaxKeys + InputQueue::kMaxEvents - 1].event.a, int(InputQueue::kMaxEvents - 1));
  EXPECT_EQ(q.items().back().event.kind, EventKind::Close);
  // Taking one makes room for one.
  std::string text;
  ASSERT_TRUE(q.takeKey(text));
  EXPECT_EQ(text, "0");
  q.pushKey("x");
  EXPECT_EQ(q.items().back().key, "x");
}
