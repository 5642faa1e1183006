#pragma once
#include <windows.h>

// Makes `window` the foreground window. Windows refuses SetForegroundWindow to a process
// that is not in front; sharing the input state of the thread in front lifts that.
void bringWindowForward(HWND window);
