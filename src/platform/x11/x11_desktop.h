#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "platform/desktop.h"

// Desktop services on X11: monitors (RandR and the work area), top-level windows and
// their titles (with or without a window manager), capture (Composite and MIT-SHM,
// or a plain copy; X Damage tells when the picture changed), bringing a window to the front and typing keys (XTest).
class X11Desktop : public Desktop {
 public:
  X11Desktop();
  ~X11Desktop() override;

  std::vector<MonitorInfo> monitors() override;
  std::vector<TopWindow> topLevelWindows() override;
  WindowId desktopWindow() override;
  void prepareCapture(WindowId window) override;
  bool captureWindow(WindowId window, int sourceX, int sourceY, int width, int height, Image& into) override;
  PictureCopy capturePicture(WindowId window, int sourceX, int sourceY, int width, int height, Image& into,
                             Image& scratch) override;
  std::unique_ptr<SharedPicture> makeSharedPicture(int width, int height, uint32_t fill) override;
  PictureCopy capturePicture(WindowId window, int sourceX, int sourceY, int width, int height,
                             SharedPicture& into) override;
  void bringToFront(WindowId window) override;
  void sendKey(int virtualKey, bool up) override;
  bool canTypeKeyAlone() override;
  void typeKeyAlone(WindowId window, int virtualKey) override;
  std::string captureMethod() override;
  int pictureChanged(WindowId window) override;
  intptr_t changeNoticeHandle() override;
  bool changeNoticeWaiting() override;

  // For tests: how many copies the server made straight into a shared picture (a capture
  // of a window that did not change makes none), and a call made between emptying the
  // window's change reports and such a copy, after the server has taken the emptying.
  uint64_t spareCopies() const;
  void callBeforeSpareCopy(std::function<void()> call);

  struct State;  // the X connection and capture resources, kept out of this header

 private:
  std::unique_ptr<State> state_;
};
