#pragma once
#include <windows.h>

#include <array>
#include <string>

#include "platform/input_queue.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_keys.h"

struct Win32Backend::State : InputQueue {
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

  std::array<bool, kHeldKeySlots> held{};
  bool dropNextChar = false;  // the latest key-down's character is part of its command

  void pump();
  void closeWindow();
  bool makeDib(int w, int h);
  void releaseDib();
  void paint(HDC target);
};

// The class procedure of our window and the procedure put in front of it.
LRESULT CALLBACK rotopixWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK gestureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
