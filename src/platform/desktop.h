#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "platform/image.h"

struct MonitorInfo {
  int left = 0, top = 0, right = 0, bottom = 0;              // monitor rectangle
  int workLeft = 0, workTop = 0, workRight = 0, workBottom = 0;  // work area
  uint32_t flags = 0;                                        // bit 0: primary
  std::string deviceName;                                    // up to 32 characters
};

using WindowId = uint64_t;
constexpr WindowId kNoWindow = 0;

// What one copy of a window into the shown picture did.
struct PictureCopy {
  bool copied = false;   // the window's pixels were read
  bool changed = false;  // some pixel of the picture is not what it was
};

class SharedPicture;

struct TopWindow {
  WindowId id = kNoWindow;
  std::string title;  // at most 254 characters
};

// Virtual keys typed into the video player.
constexpr int kVirtualKeyComma = 188;
constexpr int kVirtualKeyPeriod = 190;

// The one small interface to the rest of the desktop. X11Desktop is the real one
// on Linux; FakeDesktop serves tests.
class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual std::vector<MonitorInfo> monitors() = 0;
  // Top-level windows in the platform's order, with their titles.
  virtual std::vector<TopWindow> topLevelWindows() = 0;
  virtual WindowId desktopWindow() = 0;
  // Called once when a window is chosen for capture (lets the back-end prepare, e.g. redirect it).
  virtual void prepareCapture(WindowId window) = 0;
  // Copies the rectangle at (sourceX, sourceY) of the window's client area into the
  // first `width` x `height` pixels of `into`, alpha 255; parts outside the window are opaque black.
  virtual bool captureWindow(WindowId window, int sourceX, int sourceY, int width, int height, Image& into) = 0;
  // The same copy taken straight into a picture the program shows, with the pixels of
  // takePictureRow (opaque, never the key colour), telling whether any pixel changed. When
  // nothing could be read, `into` is left as it was. `scratch` (at least width x height)
  // serves a back-end that can only copy into an Image of its own first, as this default does.
  virtual PictureCopy capturePicture(WindowId window, int sourceX, int sourceY, int width, int height, Image& into,
                                     Image& scratch);
  // Two buffers for a shown picture of width x height that this back-end copies into where
  // they lie (the server straight into the spare, no copy of our own); nullptr where it has
  // nothing better than capturePicture with a scratch Image. The shown one is filled with `fill`.
  virtual std::unique_ptr<SharedPicture> makeSharedPicture(int width, int height, uint32_t fill);
  // The copy of capturePicture into a shared picture: it lands in the spare buffer, which
  // becomes the shown one when a pixel differs. A failed copy leaves the shown picture as it was.
  virtual PictureCopy capturePicture(WindowId window, int sourceX, int sourceY, int width, int height,
                                     SharedPicture& into);
  virtual void bringToFront(WindowId window) = 0;
  virtual void sendKey(int virtualKey, bool up) = 0;
  // Whether typeKeyAlone works here; where it does not, the window is brought to the front
  // and sent its keys with sendKey.
  virtual bool canTypeKeyAlone() { return false; }
  // Types one key (down, then up) into the window and gives the keyboard focus straight back
  // to where it was, in one step no other program's input can come between: keys the user
  // types meanwhile never reach that window. A window that cannot take the focus gets nothing.
  virtual void typeKeyAlone(WindowId window, int virtualKey) {
    (void)window;
    (void)virtualKey;
  }
  // Whether the window's picture changed since the last call: 1 it did, 0 it did not, -1
  // cannot tell (no change reports here; the caller captures on a timer instead).
  virtual int pictureChanged(WindowId window) {
    (void)window;
    return -1;
  }
  // A handle that becomes readable when a change report arrives (a file descriptor), -1 for none.
  virtual intptr_t changeNoticeHandle() { return -1; }
  // True when a change report has already been read and waits (the handle would not show it).
  virtual bool changeNoticeWaiting() { return false; }
  // Names the capture path in use ("composite", "plain copy", ...), printed at start-up.
  virtual std::string captureMethod() = 0;
};
