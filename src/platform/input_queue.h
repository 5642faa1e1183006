#pragma once
// The key texts and window events a window back-end has taken from the window system and not
// yet handed on, in one list in the order they came.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

enum class EventKind { None, MouseMove, ButtonDown, ButtonUp, Close, Other };

// One window event: mouse move (a = x, b = y), button press or release
// (a = button: 1 left, 2 right, 4 middle; b = 1 when the pointer position at the change is
// given in c, d), window close.
struct Event {
  EventKind kind = EventKind::None;
  int32_t a = 0, b = 0, c = 0, d = 0;
};

// A key text or an event, numbered in order of arrival.
struct InputItem {
  uint64_t arrival = 0;
  bool isKey = false;
  std::string key;  // when isKey
  Event event;      // otherwise
};

class InputQueue {
 public:
  // Beyond these the oldest input is of no use to anyone; new input is dropped.
  static constexpr size_t kMaxKeys = 256;
  static constexpr size_t kMaxEvents = 8192;

  // An empty text is no key. A key the window system repeats because it is held is dropped
  // while another key waits: the program would otherwise go on acting on the key long after
  // it was let go, whenever its passes are slower than the repeat.
  void pushKey(std::string text, bool repeat = false);
  void pushEvent(EventKind kind, int a, int b = 0, int c = 0, int d = 0);

  // The oldest key text, or the oldest event, taken from wherever it is; the rest stays.
  bool takeKey(std::string& text);
  bool takeEvent(Event& event);

  // Everything in arrival order, for a reader that keeps keys and events in step.
  const std::deque<InputItem>& items() const { return items_; }
  void popFront();
  void take(uint64_t arrival);  // the item of that number, if it still waits

  bool empty() const { return items_.empty(); }
  size_t keyCount() const { return keys_; }
  size_t eventCount() const { return items_.size() - keys_; }

 private:
  void erase(std::deque<InputItem>::iterator at);
  std::deque<InputItem> items_;
  size_t keys_ = 0;
  uint64_t nextArrival_ = 1;
};
