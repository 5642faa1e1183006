#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/input_state.h"
#include "platform/screen.h"
#include "platform/scripted/scripted_backend.h"

namespace {

Event move(int x, int y) { return {EventKind::MouseMove, x, y}; }
Event down(int button = 1) { return {EventKind::ButtonDown, button}; }
Event up(int button = 1) { return {EventKind::ButtonUp, button}; }
Event downAt(int x, int y, int button = 1) { return {EventKind::ButtonDown, button, 1, x, y}; }
Event upAt(int x, int y, int button = 1) { return {EventKind::ButtonUp, button, 1, x, y}; }

class InputStateTest : public ::testing::Test {
 protected:
  void SetUp() override { attachPlatform(&backend, nullptr); }
  void TearDown() override { detachPlatform(); }

  // Queues the events as one pass of the window system, then runs a pass as the loops do.
  void queue(const std::vector<Event>& events) { backend.addPass().events = events; }
  void pass() {
    backend.sleep(1);
    pollKeys(input);
    while (pollEvent(input)) {
    }
  }

  ScriptedBackend backend;
  InputState input;
};

TEST_F(InputStateTest, AClickShorterThanAPassIsAPressThenARelease) {
  struct Case {
    const char* name;
    int button;
  };
  for (const Case c : {Case{"left", 1}, Case{"right", 2}, Case{"middle", 4}}) {
    SCOPED_TRACE(c.name);
    initInputState(input);
    queue({move(30, 40), down(c.button), up(c.button), move(31, 41)});
    pass();
    const MouseState& m = input.mouse;
    const uint8_t* flags = c.button == 1 ? &m.leftPressed : c.button == 2 ? &m.rightPressed : &m.middlePressed;
    // pressed, down, released, held
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 0);
    EXPECT_EQ(flags[3], 1);
    // What followed the release waits with it.
    EXPECT_EQ(m.x, 30);
    EXPECT_TRUE(backend.inputWaiting());
    pass();
    EXPECT_FALSE(backend.inputWaiting());
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 1);
    EXPECT_EQ(flags[3], 0);
    EXPECT_EQ(m.x, 31);
    EXPECT_EQ(m.y, 41);
  }
}

TEST_F(InputStateTest, ADoubleClickInOnePassIsTwoClicks) {
  queue({down(), up(), down(), up()});
  std::vector<int> pressed, released;
  for (int i = 0; i < 4; ++i) {
    pass();
    pressed.push_back(input.mouse.leftPressed);
    released.push_back(input.mouse.leftReleased);
  }
  // One change of the button per pass.
  EXPECT_EQ(pressed, (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ(released, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(input.mouse.leftHeld, 0);
}

TEST_F(InputStateTest, OtherButtonsAndMovesDoNotSplitAPass) {
  queue({down(1), down(2), move(5, 6), up(2)});
  pass();
  // The right button's release is its second change: it and what follows wait.
  EXPECT_EQ(input.mouse.leftPressed, 1);
  EXPECT_EQ(input.mouse.rightPressed, 1);
  EXPECT_EQ(input.mouse.x, 5);
  EXPECT_EQ(input.mouse.rightReleased, 0);
  pass();
  EXPECT_EQ(input.mouse.rightReleased, 1);
  EXPECT_EQ(input.mouse.leftHeld, 1);
}

TEST_F(InputStateTest, APressIsWhereItsEventSaysEvenWithoutAMove) {
  // The pointer left through a see-through pixel at (900, 900) and came back elsewhere unseen.
  queue({move(900, 900), upAt(900, 900)});
  pass();
  queue({downAt(120, 80)});
  pass();
  const MouseState& m = input.mouse;
  EXPECT_EQ(m.x, 120);
  EXPECT_EQ(m.y, 80);
  EXPECT_EQ(m.fromX, 120);  // a press while not held sets "from" to where it went down
  EXPECT_EQ(m.fromY, 80);
  EXPECT_EQ(m.pressX, 120);
  EXPECT_EQ(m.pressY, 80);
  // Moves after the press leave its position.
  queue({move(200, 210)});
  pass();
  EXPECT_EQ(m.pressX, 120);
  EXPECT_EQ(m.fromX, 120);
  EXPECT_EQ(m.x, 200);
}

// What a pass saw of the left button and the keyboard, for comparing whole sequences.
std::string seen(const InputState& input) {
  std::string s;
  if (input.mouse.leftPressed) s += "press ";
  if (input.mouse.leftReleased) s += "release ";
  if (!input.lastKey.empty()) s += "key " + input.lastKey + " ";
  s += "at " + std::to_string(input.mouse.x);
  return s;
}

// Keys and events that came within one pass reach the program in the order they came: one
// key per pass, after the events before it, before the events after it; nothing is lost.
TEST_F(InputStateTest, KeysKeepTheirPlaceAmongTheEvents) {
  struct Case {
    const char* name;
    std::vector<ScriptedInput> input;
    std::vector<std::string> passes;
  };
  const std::vector<Case> cases = {
      {"click then key", {move(5, 0), down(), up(), std::string("k")}, {"press at 5", "release key k at 5", "at 5"}},
      {"two keys", {std::string("a"), std::string("b")}, {"key a at 0", "key b at 0", "at 0"}},
      {"key then click", {std::string("k"), move(5, 0), down(), up()}, {"key k at 0", "press at 5", "release at 5"}},
      {"key after a held-back release, move after it",
       {down(), up(), std::string("k"), move(7, 0)},
       {"press at 0", "release key k at 0", "at 7"}},
      {"keys between the changes of a click",
       {down(), std::string("a"), move(3, 0), up(), std::string("b")},
       {"press key a at 0", "release key b at 3", "at 3"}},
      {"double click then key",
       {down(), up(), down(), up(), std::string("k")},
       {"press at 0", "release at 0", "press at 0", "release key k at 0", "at 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    initInputState(input);
    backend.addInOrder(c.input);
    std::vector<std::string> passes;
    for (size_t i = 0; i < c.passes.size(); ++i) {
      pass();
      passes.push_back(seen(input));
    }
    EXPECT_EQ(passes, c.passes);
    EXPECT_FALSE(backend.inputWaiting());
  }
}

// Prompts take keys wherever they wait, and leave the events where they were.
TEST_F(InputStateTest, APromptTakesKeysPastWaitingEvents) {
  backend.addInOrder({down(), up(), std::string("y"), move(9, 0)});
  pass();
  EXPECT_EQ(seen(input), "press at 0");
  EXPECT_EQ(nextKeyText(), "y");
  pass();
  EXPECT_EQ(seen(input), "release at 9");
}

}  // namespace
