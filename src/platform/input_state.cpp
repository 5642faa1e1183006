#include "platform/input_state.h"

#include "platform/draw.h"
#include "platform/message_box.h"
#include "platform/screen.h"

void initInputState(InputState& input) { input = InputState{}; }

void releaseInputState(InputState& input) { input.lastKey.clear(); }

void pollKeys(InputState& input) {
  input.lastKey = nextKeyText();
  while (!nextKeyText().empty()) {
  }
  MouseState& m = input.mouse;
  m.leftPressed = m.leftReleased = 0;
  m.rightPressed = m.rightReleased = 0;
  m.middlePressed = m.middleReleased = 0;
  m.previousX = m.x;
  m.previousY = m.y;
}

void applyMouseEvent(MouseState& m, const Event& e) {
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
      if (e.a == 1) press(m.leftPressed, m.leftDown, m.leftHeld);
      else if (e.a == 2) press(m.rightPressed, m.rightDown, m.rightHeld);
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
  Event e;
  if (!nextEvent(e)) return false;
  input.event = e;
  if (e.kind == EventKind::Close) terminateProgram(0);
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
