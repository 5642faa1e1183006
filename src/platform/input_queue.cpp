/*
 * Keeps keys and events in one deque, numbered from one counter, so either kind can be taken from
 * the middle while the rest keeps its order. Removals go through erase, which with pushKey keeps
 * keys_ in step with the list; eventCount is derived from it.
 */
#include "platform/input_queue.h"

#include <algorithm>
#include <utility>

void InputQueue::pushKey(std::string text, bool repeat) {
  if (text.empty() || keys_ >= kMaxKeys || (repeat && keys_ > 0)) return;
  InputItem item;
  item.arrival = nextArrival_++;
  item.isKey = true;
  item.key = std::move(text);
  items_.push_back(std::move(item));
  ++keys_;
}

void InputQueue::pushEvent(EventKind kind, int a, int b, int c, int d) {
  // A close must never be lost to a full queue.
  if (eventCount() >= kMaxEvents && kind != EventKind::Close) return;
  InputItem item;
  item.arrival = nextArrival_++;
  item.event = Event{kind, a, b, c, d};
  items_.push_back(std::move(item));
}

// The kind is read before the item goes, since erasing invalidates the iterator.
void InputQueue::erase(std::deque<InputItem>::iterator at) {
  if (at->isKey) --keys_;
  items_.erase(at);
}

bool InputQueue::takeKey(std::string& text) {
  // A nonzero count means the search below finds a key.
  if (keys_ == 0) return false;
  auto at = std::find_if(items_.begin(), items_.end(), [](const InputItem& i) { return i.isKey; });
  text = std::move(at->key);
  erase(at);
  return true;
}

bool InputQueue::takeEvent(Event& event) {
  auto at = std::find_if(items_.begin(), items_.end(), [](const InputItem& i) { return !i.isKey; });
  if (at == items_.end()) return false;
  event = at->event;
  erase(at);
  return true;
}

void InputQueue::popFront() {
  if (!items_.empty()) erase(items_.begin());
}

void InputQueue::take(uint64_t arrival) {
  // Arrival numbers only grow along the list.
  auto at = std::lower_bound(items_.begin(), items_.end(), arrival,
                             [](const InputItem& i, uint64_t n) { return i.arrival < n; });
  // The number may be gone already: with 3, 5 and 6 waiting, take(4) lands on 5 and removes
  // nothing.
  if (at != items_.end() && at->arrival == arrival) erase(at);
}
