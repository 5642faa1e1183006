/*
 * Tries the plain request first and joins the front thread's input only when that did not work.
 */
#include "platform/win32/win32_foreground.h"

void bringWindowForward(HWND window) {
  if (!window) return;
  if (SetForegroundWindow(window) && GetForegroundWindow() == window) return;
  HWND front = GetForegroundWindow();
  const DWORD frontThread = front ? GetWindowThreadProcessId(front, nullptr) : 0;
  const DWORD ourThread = GetCurrentThreadId();
  const bool attached = frontThread && frontThread != ourThread && AttachThreadInput(ourThread, frontThread, TRUE);
  BringWindowToTop(window);
  SetForegroundWindow(window);
  // Detached again, or the two threads would go on sharing focus and key state.
  if (attached) AttachThreadInput(ourThread, frontThread, FALSE);
}
