#pragma once
#include <memory>
#include <string>

#include "platform/backend.h"

// The real window on Windows: a borderless top-most popup, see-through on the key colour
// (a layered window with a colour key), showing the framebuffer from a DIB section, with
// its own message pump for key texts, held keys and mouse events.
class Win32Backend : public Backend {
 public:
  Win32Backend();
  ~Win32Backend() override;
  bool ok() const;
  std::string error() const;

  bool openWindow(int width, int height, bool shaped, bool onTop) override;
  void moveWindow(int x, int y) override;
  void present(const Image& framebuffer, bool keyAreaMayHaveChanged) override;
  void presentRects(const Image& framebuffer, const Damage& damage) override;
  InputQueue& pendingInput() override;
  bool keyHeld(int scancode) override;
  void sleep(int milliseconds) override;
  void sleepUntilKey(int milliseconds) override;
  bool waitForInput(int milliseconds, intptr_t alsoWakeOn) override;
  bool inputWaiting() override;
  bool anyKeyHeld() override;
  int presentIntervalMicros() override;
  uintptr_t nativeHandle() override;
  void takeFocus() override;
  [[noreturn]] void terminate(int status) override;

  struct State;  // window, DIB section and queues, kept out of this header

 private:
  std::unique_ptr<State> state_;
};

// Answer of our window procedure to WM_TABLET_QUERYSYSTEMGESTURESTATUS: press-and-hold,
// pen feedback, flicks, touch switching and smooth scrolling all off, so a pen draws at once.
constexpr uintptr_t kTabletQuerySystemGestureStatus = 0x02CC;
constexpr uintptr_t kTabletGesturesOff = 0x00198319;
