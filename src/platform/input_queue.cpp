#include "platform/input_queue.h"

#include <utility>

void InputQueue::pushKey(std::string text) {
  if (!text.empty() && keys.size() < kMaxKeys) keys.push_back(std::move(text));
}

void InputQueue::pushEvent(EventKind kind, int a, int b, int c, int d) {
  // A close must never be lost to a full queue.
  if (events.size() >= kMaxEvents && kind != EventKind::Close) return;
  Event e;
  e.kind = kind;
  e.a = a;
  e.b = b;
  e.c = c;
  e.d = d;
  events.push_back(e);
}

bool InputQueue::popKey(std::string& text) {
  if (keys.empty()) return false;
  text = std::move(keys.front());
  keys.pop_front();
  return true;
}

bool InputQueue::popEvent(Event& event) {
  if (events.empty()) return false;
  event = events.front();
  events.pop_front();
  return true;
}
