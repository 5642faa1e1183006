#pragma once
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>
#include "platform/backend.h"
#include "platform/key_mask.h"

// What the user does during one pass: keys typed, window events (which come first), keys held.
struct ScriptedPass {
  std::vector<std::string> keys;
  std::vector<Event> events;
  std::set<int> held;  // PC set-1 scan codes held during the pass
};
// A key text or a window event, for a pass that gives them in a certain order.
using ScriptedInput = std::variant<Event, std::string>;

// Thrown by terminate() so an in-process run ends where the real one would exit.
struct ScriptedExit {
  int status;
};
// Thrown when the program waits for input after the script has run out.
struct ScriptExhausted {};

// Plays a script of passes for in-process tests. A pass begins at every sleep
// (the programs sleep once per pass); keys and events not taken stay queued.
class ScriptedBackend : public Backend {
 public:
  ScriptedBackend();
  ~ScriptedBackend() override;

  // Script building.
  ScriptedPass& addPass();
  void addKeys(const std::vector<std::string>& keys);  // one pass holding these key texts
  void typeLine(const std::string& line);              // one pass: the characters, then Enter
  void addIdlePasses(int count);
  // Mouse, one pass each: the pointer moves to (x, y), then the button (1 left, 2 right,
  // 4 middle) goes down or up. A click needs a press pass and a later release pass.
  void addMove(int x, int y);
  void addPress(int x, int y, int button = 1);
  void addRelease(int x, int y, int button = 1);
  // One pass with keys held (PC set-1 scan codes) and, optionally, key texts.
  void addHeld(const std::set<int>& scancodes, const std::vector<std::string>& keys = {});
  // One pass of keys and events in this order.
  void addInOrder(std::vector<ScriptedInput> input);

  bool openWindow(int width, int height, bool shaped, bool onTop) override;
  void moveWindow(int x, int y) override;
  Image* lendScreen(int width, int height) override;
  void present(const Image& framebuffer, bool keyAreaMayHaveChanged) override;
  void presentRects(const Image& framebuffer, const Damage& damage) override;
  void presentLent(const Damage& damage, const KeyMask* shape) override;
  InputQueue& pendingInput() override { return input_; }
  bool keyHeld(int scancode) override;
  void sleep(int milliseconds) override;
  void sleepUntilKey(int milliseconds) override;
  // Time passes only in the script's sleeps, so a test counts it in passes.
  int64_t nowMs() override { return sleptMilliseconds; }
  // A wait for input begins the next pass of the script, as a sleep does.
  bool waitForInput(int milliseconds, intptr_t alsoWakeOn) override;
  bool inputWaiting() override { return !input_.empty(); }
  bool anyKeyHeld() override { return !held_.empty(); }
  uintptr_t nativeHandle() override { return 0x5C41; }
  void takeFocus() override { ++focusTaken; }
  [[noreturn]] void terminate(int status) override;

  // Observations.
  int windowWidth = 0, windowHeight = 0, windowX = 0, windowY = 0;
  int windowsOpened = 0;
  int presentCount = 0;
  int focusTaken = 0;
  long sleptMilliseconds = 0;
  int passNumber = 0;  // passes begun so far
  // What the window shows: every presented rectangle copied in, the rest kept from before.
  Image* lastFrame = nullptr;
  // Set before the window opens: lastFrame is lent as the framebuffer, as a window that
  // shows from shared memory lends its buffer; the see-through area then comes with the
  // present (shownMask is not kept).
  bool lendsScreen = false;
  // The see-through area as the window has it, kept up from the presented rectangles only,
  // and the shape a real window would be given (sent again only when it changed).
  KeyMask shownMask;
  std::vector<ShapeRect> shape;
  int shapeUpdates = 0;
  Damage lastDamage;  // rectangles of the latest present
  std::function<void(const Image&)> onPresent;
  // Called at the start of every pass, before it is loaded (tests may add passes there).
  std::function<void(int passNumber)> onPass;

  bool scriptDone() const { return script_.empty(); }
  // When above 0: a program still sleeping this many passes after the script ran out
  // throws ScriptExhausted instead of looping for ever.
  int idlePassLimit = 0;

 private:
  struct QueuedPass : ScriptedPass {
    std::vector<ScriptedInput> inOrder;  // after the pass's events and keys
  };
  void beginPass();
  std::deque<QueuedPass> script_;
  InputQueue input_;
  std::set<int> held_;
  int idlePasses_ = 0;
  void takeShape(const KeyMask& mask);
};
