#pragma once
// The key texts and window events a window back-end has taken from the window system and not
// yet handed on, oldest first.
#include <cstddef>
#include <deque>
#include <string>

#include "platform/backend.h"

struct InputQueue {
  // Beyond these the oldest input is of no use to anyone; new input is dropped.
  static constexpr size_t kMaxKeys = 256;
  static constexpr size_t kMaxEvents = 8192;

  std::deque<std::string> keys;
  std::deque<Event> events;

  void pushKey(std::string text);  // an empty text is no key
  void pushEvent(EventKind kind, int a, int b = 0, int c = 0, int d = 0);
  // The oldest key text or event, taken off the queue; false when there is none.
  bool popKey(std::string& text);
  bool popEvent(Event& event);
};
