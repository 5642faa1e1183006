#pragma once
#include <windows.h>

#include "platform/win32/win32_desktop.h"

// The capture objects of the chosen window, kept from one capture to the next.
struct Win32Desktop::State {
  HWND window = nullptr;
  HDC videoDC = nullptr;
  HDC memoryDC = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  int bitmapWidth = 0, bitmapHeight = 0;
};

void releaseCaptureObjects(Win32Desktop::State& s);
