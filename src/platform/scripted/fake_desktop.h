#pragma once
#include <string>
#include <utility>
#include <vector>
#include "platform/desktop.h"

// A desktop for in-process tests: monitors, windows with known pixels, recorded keys.
class FakeDesktop : public Desktop {
 public:
  struct FakeWindow {
    WindowId id;
    std::string title;
    Image* content;  // owned; what a capture copies
    Image* reported = nullptr;  // owned; the content as the last change report saw it
  };
  struct SentKey {
    int virtualKey;
    bool up;
  };

  FakeDesktop();
  ~FakeDesktop() override;

  // Adds a window whose client area is `content` (taken over); gives its id.
  WindowId addWindow(const std::string& title, Image* content);
  Image* windowContent(WindowId id);

  std::vector<MonitorInfo> monitors() override { return monitorList; }
  std::vector<TopWindow> topLevelWindows() override;
  WindowId desktopWindow() override { return kDesktopId; }
  void prepareCapture(WindowId window) override { prepared.push_back(window); }
  bool captureWindow(WindowId window, int sourceX, int sourceY, int width, int height, Image& into) override;
  // With sharesPictures, two heap buffers that the copy lands in as an X server's copy does:
  // the window's bytes as they are (alpha and the key colour left as the content holds them,
  // black with alpha 0 outside the window), as a depth-24 window gives them.
  std::unique_ptr<SharedPicture> makeSharedPicture(int width, int height, uint32_t fill) override;
  bool sharesPictures = false;
  void bringToFront(WindowId window) override { broughtToFront.push_back(window); }
  void sendKey(int virtualKey, bool up) override;
  bool canTypeKeyAlone() override { return typesKeysAlone; }
  void typeKeyAlone(WindowId window, int virtualKey) override;
  std::string captureMethod() override { return "fake"; }
  // Reports a change whenever the content differs from what the last report saw, as a
  // change-reporting server would; -1 (cannot tell) while reportsChanges is false.
  int pictureChanged(WindowId window) override;
  bool reportsChanges = true;

  static constexpr WindowId kDesktopId = 1;
  std::vector<MonitorInfo> monitorList;
  std::vector<FakeWindow> windows;
  std::vector<WindowId> prepared;
  std::vector<WindowId> broughtToFront;
  std::vector<SentKey> sentKeys;
  bool typesKeysAlone = false;           // as the X11 desktop does
  std::vector<WindowId> keysTypedAlone;  // the window of each key typed alone
  int captures = 0;
  // Called after each key sent (a test can change a window's pixels like a player would).
  void (*onKey)(FakeDesktop&, int virtualKey, bool up) = nullptr;
};
