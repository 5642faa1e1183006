#pragma once
#include <windows.h>

#include <array>
#include <deque>
#include <string>

#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_keys.h"

struct Win32Backend::State {
  bool ok = false;
  std::string error;
  HINSTANCE instance = nullptr;
  bool timerPeriodSet = false;

  HWND window = nullptr;
  WNDPROC previousProc = nullptr;  // the window's own procedure, behind the gesture one
  int width = 0, height = 0;

  // The picture shown: a DIB section selected into a memory DC, painted on WM_PAINT.
  HDC memoryDC = nullptr;
  HBITMAP dib = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  uint32_t* dibPixels = nullptr;

  std::deque<std::string> keys;
  std::deque<Event> events;
  std::array<bool, kHeldKeySlots> held{};

  void pushKey(std::string text);
  void pushEvent(EventKind kind, int a, int b = 0);
  void pump();
  void closeWindow();
  bool makeDib(int w, int h);
  void releaseDib();
  void paint(HDC target);
};

// The class procedure of our window and the procedure put in front of it.
LRESULT CALLBACK rotopixWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK gestureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
