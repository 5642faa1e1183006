#include "platform/input_state.h"

#include "platform/draw.h"
#include "platform/message_box.h"
#include "platform/screen.h"

void initInputState(InputState& input) { input = InputState{}; }

void releaseInputState(InputState& input) { input.lastKey.clear(); }

namespace {
// A button event that carries its position (b = 1, at c, d) is where the pointer is, even when
// no move event told us so (the pointer came back from over a see-through pixel).
void moveToButtonEvent(MouseState& m, const Event& e) {
  if (e.b != 1 || (e.c == m.x && e.d == m.y)) return;
  m.fromX = m.x;
  m.fromY = m.y;
  m.x = e.c;
  m.y = e.d;
}

struct ButtonFlags {
  uint8_t pressed, released;
};
ButtonFlags flagsOf(const MouseState& m, int code) {
  if (code == 1) return {m.leftPressed, m.leftReleased};
  if (code == 2) return {m.rightPressed, m.rightReleased};
  return {m.middlePressed, m.middleReleased};
}

// True when the event would change its button a second time in this pass.
bool secondChangeThisPass(const MouseState& m, const Event& e) {
  const ButtonFlags f = flagsOf(m, e.a);
  if (e.kind == EventKind::ButtonUp) return f.pressed;
  if (e.kind == EventKind::ButtonDown) return f.released;
  return false;
}
}  // namespace

void pollKeys(InputState& input) {
  MouseState& m = input.mouse;
  m.leftPressed = m.leftReleased = 0;
  m.rightPressed = m.rightReleased = 0;
  m.middlePressed = m.middleReleased = 0;
  m.previousX = m.x;
  m.previousY = m.y;
  input.lastKey.clear();
  input.passKeyArrival = kNoPassKey;
  InputQueue* queue = pendingInput();
  if (!queue) return;
  // The events before the key are this pass's, unless one of them waits for the next pass:
  // the key then waits too, behind it. A copy of the mouse finds out, as pollEvent will.
  MouseState ahead = m;
  for (const InputItem& item : queue->items()) {
    if (item.isKey) {
      input.lastKey = item.key;
      input.passKeyArrival = item.arrival;
      queue->take(item.arrival);
      return;
    }
    if (secondChangeThisPass(ahead, item.event)) return;
    applyMouseEvent(ahead, item.event);
  }
}

void applyMouseEvent(MouseState& m, const Event& e) {
  if (e.kind == EventKind::ButtonDown || e.kind == EventKind::ButtonUp) moveToButtonEvent(m, e);
  auto press = [&](uint8_t& pressed, uint8_t& down, uint8_t& held) {
    if (!held) {
      m.fromX = m.x;
      m.fromY = m.y;
      pressed = 1;
    }
    down = held = 1;
  };
  auto release = [](uint8_t& pressed, uint8_t& down, uint8_t& released, uint8_t& held) {
    pressed = down = held = 0;
    released = 1;
  };
  switch (e.kind) {
    case EventKind::MouseMove:
      m.fromX = m.x;
      m.fromY = m.y;
      m.x = e.a;
      m.y = e.b;
      break;
    case EventKind::ButtonDown:
      if (e.a == 1) {
        if (!m.leftHeld) {
          m.pressX = m.x;
          m.pressY = m.y;
        }
        press(m.leftPressed, m.leftDown, m.leftHeld);
      } else if (e.a == 2) press(m.rightPressed, m.rightDown, m.rightHeld);
      else press(m.middlePressed, m.middleDown, m.middleHeld);
      break;
    case EventKind::ButtonUp:
      if (e.a == 1) release(m.leftPressed, m.leftDown, m.leftReleased, m.leftHeld);
      else if (e.a == 2) release(m.rightPressed, m.rightDown, m.rightReleased, m.rightHeld);
      else release(m.middlePressed, m.middleDown, m.middleReleased, m.middleHeld);
      break;
    default:
      break;
  }
}

bool pollEvent(InputState& input) {
  InputQueue* queue = pendingInput();
  if (!queue || queue->empty()) return false;
  // A key not taken this pass holds back what came after it, as does this pass's own key.
  const InputItem& next = queue->items().front();
  if (next.isKey || next.arrival > input.passKeyArrival) return false;
  const Event e = inFramebufferPixels(next.event);
  // Everything after a held-back event waits with it, so the order stays as it happened.
  if (secondChangeThisPass(input.mouse, e)) return false;
  queue->popFront();
  if (e.kind == EventKind::Close) terminateProgram(0);
  input.event = e;
  applyMouseEvent(input.mouse, e);
  return true;
}

void showPrompt(const InputState& input, const std::string& message) {
  Image* s = screenImage();
  if (!s) return;
  const int answerY = drawMessageBox(s, input.screenCentreX, input.screenCentreY, {message, "", ""}, screen().foreground);
  // What the user types in answer shows just below the message, inside the box.
  setTextCursor(input.screenCentreX - 192, answerY);
}
