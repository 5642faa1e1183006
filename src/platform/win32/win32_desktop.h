#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"

// Desktop services on Windows: monitors (EnumDisplayMonitors), top-level windows and
// their titles (FindWindowExA, GetWindowTextA), capture through GDI (BitBlt, GetDIBits),
// bringing a window to the front and typing keys into it (SendInput).
class Win32Desktop : public Desktop {
 public:
  Win32Desktop();
  ~Win32Desktop() override;

  std::vector<MonitorInfo> monitors() override;
  // Visible windows only: hidden helper windows often carry their program's title.
  std::vector<TopWindow> topLevelWindows() override;
  WindowId desktopWindow() override;
  void prepareCapture(WindowId window) override;
  // The rows are read straight into `into`'s pixel memory, whole rows of its pitch: the
  // pixels right of `width` in those rows are left with whatever the bitmap held.
  bool captureWindow(WindowId window, int sourceX, int sourceY, int width, int height, Image& into) override;
  void bringToFront(WindowId window) override;
  void sendKey(int virtualKey, bool up) override;
  std::string captureMethod() override;

  struct State;  // the device contexts and bitmap of the capture

 private:
  std::unique_ptr<State> state_;
};
