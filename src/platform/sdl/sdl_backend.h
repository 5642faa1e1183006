#pragma once
#include <memory>
#include <string>
#include "platform/backend.h"

// The real window: SDL2 for the window, events and keys; the see-through area is set
// with the X Shape extension on the window SDL made.
class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;
  bool ok() const;
  std::string error() const;
  // The failure is that no display could be opened (error() names it and SDL's reason).
  bool noDisplay() const;

  bool openWindow(int width, int height, bool shaped, bool onTop) override;
  void moveWindow(int x, int y) override;
  Image* lendScreen(int width, int height) override;
  void present(const Image& framebuffer, bool keyAreaMayHaveChanged) override;
  void presentRects(const Image& framebuffer, const Damage& damage) override;
  void presentLent(const Damage& damage, const KeyMask* shape) override;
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

  // Shape requests sent so far (one per change of the see-through area).
  int shapeUpdates() const;
  // False when the display cannot make see-through windows (an ordinary window is used).
  bool shapeAvailable() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};
