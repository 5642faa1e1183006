#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_foreground.h"

namespace {
// Windows come and go while the list is walked; this bound keeps a changing list finite.
constexpr int kMaxWindows = 65536;
constexpr int kForegroundWaitMs = 150;

HWND handleOf(WindowId id) { return reinterpret_cast<HWND>(uintptr_t(id)); }
}  // namespace

std::vector<TopWindow> Win32Desktop::topLevelWindows() {
  std::vector<TopWindow> list;
  HWND window = nullptr;
  for (int n = 0; n < kMaxWindows; ++n) {
    window = FindWindowExA(nullptr, window, nullptr, nullptr);
    if (!window) break;
    if (!IsWindowVisible(window)) continue;
    char title[256] = {};
    // A count of 255 leaves at most 254 characters and the terminating zero.
    const int length = GetWindowTextA(window, title, 255);
    TopWindow w;
    w.id = WindowId(reinterpret_cast<uintptr_t>(window));
    w.title.assign(title, length > 0 ? size_t(length) : 0);
    list.push_back(std::move(w));
  }
  return list;
}

void Win32Desktop::bringToFront(WindowId id) {
  HWND window = handleOf(id);
  if (!window || window == GetDesktopWindow() || !IsWindow(window)) return;
  ShowWindow(window, SW_SHOW);
  bringWindowForward(window);
  // Keys sent before the switch has happened would land in our own window.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kForegroundWaitMs);
  while (GetForegroundWindow() != window && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Win32Desktop::sendKey(int virtualKey, bool up) {
  if (virtualKey <= 0 || virtualKey > 254) return;
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = WORD(virtualKey);
  // Players read the scan code as well as the virtual key.
  input.ki.wScan = WORD(MapVirtualKeyA(UINT(virtualKey), MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(INPUT));
}
