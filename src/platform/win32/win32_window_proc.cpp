#include <windowsx.h>

#include "platform/win32/win32_backend_state.h"

namespace {

Win32Backend::State* stateOf(HWND window) {
  return reinterpret_cast<Win32Backend::State*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void buttonEvent(Win32Backend::State& s, HWND window, EventKind kind, int button, WPARAM heldButtons, LPARAM at) {
  // The press carries its own position: over a see-through pixel no move reached us.
  s.pushEvent(kind, button, 1, GET_X_LPARAM(at), GET_Y_LPARAM(at));
  // Held buttons keep the mouse ours, so a drag that leaves the window still ends here.
  if (kind == EventKind::ButtonDown) {
    SetCapture(window);
  } else if (!(heldButtons & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
    ReleaseCapture();
  }
}

// Bit 30 of a key message: the key was already down, so this is the system's repeat.
bool repeatedKey(LPARAM keyData) { return (uint32_t(keyData) >> 30) & 1u; }

}  // namespace

LRESULT CALLBACK gestureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTabletQuerySystemGestureStatus) return LRESULT(kTabletGesturesOff);
  Win32Backend::State* s = stateOf(window);
  if (s && s->previousProc) return CallWindowProcA(s->previousProc, window, message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK rotopixWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  Win32Backend::State* s = stateOf(window);
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  const unsigned virtualKey = unsigned(wParam);

  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      s->held[heldKeySlot(virtualKey, uint32_t(lParam))] = true;
      {
        std::string text = keyTextForKeyDown(virtualKey, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0,
                                             GetKeyState(VK_MENU) < 0);
        s->dropNextChar = text.size() == 2 && (text[1] == 0x0D || text[1] == 0x0C || text[1] == 0x0F);
        s->pushKey(std::move(text), repeatedKey(lParam));
      }
      // Alt+F4 goes on to the default handling, which closes; F10 must not open a menu.
      if (message == WM_SYSKEYDOWN && virtualKey != VK_F10) break;
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      s->held[heldKeySlot(virtualKey, uint32_t(lParam))] = false;
      if (message == WM_SYSKEYUP && virtualKey != VK_F10) break;
      return 0;
    case WM_CHAR:
      if (s->dropNextChar) {
        s->dropNextChar = false;
        return 0;
      }
      s->pushKey(keyTextForChar(unsigned(wParam)), repeatedKey(lParam));
      return 0;
    case WM_SYSCHAR:
      return 0;  // no menu to search for a mnemonic
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
      break;
    case WM_KILLFOCUS:
      // Keys released while another window has the focus never reach us.
      s->held.fill(false);
      break;
    case WM_MOUSEMOVE:
      s->pushEvent(EventKind::MouseMove, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONDOWN:
      buttonEvent(*s, window, EventKind::ButtonDown, 1, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
      buttonEvent(*s, window, EventKind::ButtonUp, 1, wParam, lParam);
      return 0;
    case WM_RBUTTONDOWN:
      buttonEvent(*s, window, EventKind::ButtonDown, 2, wParam, lParam);
      return 0;
    case WM_RBUTTONUP:
      buttonEvent(*s, window, EventKind::ButtonUp, 2, wParam, lParam);
      return 0;
    case WM_MBUTTONDOWN:
      buttonEvent(*s, window, EventKind::ButtonDown, 4, wParam, lParam);
      return 0;
    case WM_MBUTTONUP:
      buttonEvent(*s, window, EventKind::ButtonUp, 4, wParam, lParam);
      return 0;
    case WM_CLOSE:
      // The program decides what a close means; the window stays until then.
      s->pushEvent(EventKind::Close, 0);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the whole window is painted from the DIB; erasing would only flicker
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      s->paint(dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_NCDESTROY:
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
