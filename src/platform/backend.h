#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include "platform/damage.h"
#include "platform/image.h"
#include "platform/input_queue.h"
#include "platform/key_mask.h"

// The one small interface to the window system. SdlBackend is the real one;
// ScriptedBackend plays a script for tests.
class Backend {
 public:
  virtual ~Backend() = default;

  // Opens (or re-opens) the window: borderless, shaped on the key colour, always on top.
  virtual bool openWindow(int width, int height, bool shaped, bool onTop) = 0;
  virtual void moveWindow(int x, int y) = 0;
  // A buffer the window shows from, for the framebuffer to be drawn in place: presenting it
  // then only rechecks the see-through area and hands the rectangles over, with no copy.
  // Null when the back-end has none of that size. It lives until the window is opened again
  // or the back-end goes; its first present shows it whole.
  virtual Image* lendScreen(int width, int height) {
    (void)width;
    (void)height;
    return nullptr;
  }
  // Shows the rectangles of the lent buffer as drawn there now. `shape`, given when the
  // see-through area changed (and at the first present), is that area (1: key colour).
  virtual void presentLent(const Damage& damage, const KeyMask* shape) {
    (void)damage;
    (void)shape;
  }
  // Shows the framebuffer; the see-through area is the set of key-colour pixels.
  // keyAreaMayHaveChanged is false when nothing was drawn that could change it.
  virtual void present(const Image& framebuffer, bool keyAreaMayHaveChanged) = 0;
  // Shows only the damaged rectangles; the window keeps showing the rest as it was. The
  // see-through area is rechecked only there. Back-ends that cannot do less show it all.
  virtual void presentRects(const Image& framebuffer, const Damage& damage) {
    (void)damage;
    present(framebuffer, true);
  }

  // The keys and events taken from the window system so far and not yet handed on, in the
  // order they came; each call first gathers what has come since. Key texts: one character
  // for an ordinary key, 255 and the set-1 scan code for an extended one.
  virtual InputQueue& pendingInput() = 0;
  // The oldest key text, or event, wherever it waits.
  bool nextKeyText(std::string& text) { return pendingInput().takeKey(text); }
  bool nextEvent(Event& event) { return pendingInput().takeEvent(event); }
  virtual bool keyHeld(int scancode) = 0;  // PC set-1 scan code

  virtual void sleep(int milliseconds) = 0;
  // Waits until input comes (a key, a mouse or window event), a notice arrives on
  // `alsoWakeOn` (a file descriptor on X11, -1 for none) or the time is up, handling window
  // messages meanwhile. True when woken early. A back-end that cannot wait so sleeps.
  virtual bool waitForInput(int milliseconds, intptr_t alsoWakeOn) {
    (void)alsoWakeOn;
    sleep(milliseconds);
    return false;
  }
  // Whether a key text or an event is waiting; a back-end that cannot tell says yes, so
  // the loop never takes it for idle.
  virtual bool inputWaiting() { return true; }
  virtual bool anyKeyHeld() { return true; }
  // The shortest time between two presents (the display's refresh), 0 for no pacing.
  virtual int presentIntervalMicros() { return 0; }
  // Waits until a key is pressed or the time is up; leaves the key in the buffer.
  virtual void sleepUntilKey(int milliseconds) = 0;
  // Milliseconds on a clock that only goes forward (for timed things such as playback).
  virtual int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }

  virtual uintptr_t nativeHandle() = 0;
  // Brings our window back to the front with the keyboard focus.
  virtual void takeFocus() = 0;

  // Ends the process at once (the window-close event, the end button).
  [[noreturn]] virtual void terminate(int status) = 0;
};
