#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

#include "platform/x11/x11_state.h"

namespace {

// Whether the focus lies on the window, inside it, or on the frame that holds it.
bool focusOn(Display* display, Window root, Window window) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus == None || focus == PointerRoot) return false;
  for (Window w = focus; w && w != root;) {
    if (w == window) return true;
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, w, &rootReturn, &parent, &children, &count)) return false;
    if (children) XFree(children);
    w = parent;
  }
  // The frame of the window has the focus when the window is one of its descendants.
  Window rootReturn = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  for (Window w = window; w && w != root; w = parent) {
    if (!XQueryTree(display, w, &rootReturn, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == focus) return true;
  }
  return false;
}

KeySym keysymOf(int virtualKey) {
  switch (virtualKey) {
    case kVirtualKeyComma: return XK_comma;
    case kVirtualKeyPeriod: return XK_period;
    default: break;
  }
  // Letters and digits share their codes with ASCII upper case and digits.
  if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
    return XStringToKeysym(std::string(1, char(virtualKey | ((virtualKey >= 'A') ? 0x20 : 0))).c_str());
  return NoSymbol;
}

}  // namespace

void X11Desktop::bringToFront(WindowId window) {
  State& s = *state_;
  if (!s.display || window == kNoWindow) return;
  X11ErrorTrap trap(s.display);
  const Window target = Window(window);
  s.frontWindow = 0;
  if (target == s.root) return;  // the desktop takes no focus of its own
  s.frontWindow = target;
  if (windowManagerRunning(s.display, s.root)) {
    // Source 2 (a pager) asks the manager to obey rather than to flash the window.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = x11Atom(s.display, "_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(s.display, s.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    // Without a manager nothing would keep our window above a raised one: focus only.
    XSetInputFocus(s.display, target, RevertToPointerRoot, CurrentTime);
  }
  XFlush(s.display);
  // Keys typed before the focus has moved would land in our own window; wait for it, briefly.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
  while (!focusOn(s.display, s.root, target) && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void X11Desktop::sendKey(int virtualKey, bool up) {
  State& s = *state_;
  if (!s.display || !s.haveXTest) return;
  const KeySym sym = keysymOf(virtualKey);
  if (sym == NoSymbol) return;
  X11ErrorTrap trap(s.display);
  const KeyCode code = XKeysymToKeycode(s.display, sym);
  if (code == 0) return;
  unsigned char& down = s.keysDown[code / 8];
  const unsigned char bit = static_cast<unsigned char>(1u << (code % 8));
  if (up) {
    if (!(down & bit)) return;  // its press was held back
    down &= static_cast<unsigned char>(~bit);
  } else {
    if (!s.frontWindow || !focusOn(s.display, s.root, s.frontWindow)) return;
    down |= bit;
  }
  XTestFakeKeyEvent(s.display, code, up ? False : True, CurrentTime);
  XFlush(s.display);
}

bool X11Desktop::canTypeKeyAlone() { return state_->display && state_->haveXTest; }

void X11Desktop::typeKeyAlone(WindowId window, int virtualKey) {
  State& s = *state_;
  if (!s.display || !s.haveXTest) return;
  const KeySym sym = keysymOf(virtualKey);
  const Window target = Window(window);
  if (sym == NoSymbol || window == kNoWindow || target == s.root) return;
  X11ErrorTrap trap(s.display);
  const KeyCode code = XKeysymToKeycode(s.display, sym);
  XWindowAttributes attributes;
  if (code == 0 || !XGetWindowAttributes(s.display, target, &attributes) || attributes.map_state != IsViewable)
    return;
  // With the server grabbed no other client's requests run, so the focus is the player's only
  // for the two fake key events, which the server delivers as it takes them; the user's keys
  // (typed through another client, or arriving after) go to the window that had the focus.
  // The key the user pressed to start the step may still be down: a press of a key that is
  // down is a repeat, which a player may ignore, so its release is awaited (briefly). So is
  // that of a modifier (Ctrl+R starts a step): the player would take Ctrl+"." for another key.
  KeyCode held[7] = {code};
  const KeySym modifiers[6] = {XK_Control_L, XK_Control_R, XK_Shift_L, XK_Shift_R, XK_Alt_L, XK_Alt_R};
  for (int i = 0; i < 6; ++i) held[i + 1] = XKeysymToKeycode(s.display, modifiers[i]);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  for (;;) {
    XGrabServer(s.display);
    char keys[32] = {};
    XQueryKeymap(s.display, keys);
    bool down = false;
    for (KeyCode k : held)
      if (k != 0 && ((static_cast<unsigned char>(keys[k / 8]) >> (k % 8)) & 1u)) down = true;
    if (!down || std::chrono::steady_clock::now() >= limit) break;
    XUngrabServer(s.display);
    XFlush(s.display);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Window previous = None;
  int revert = RevertToParent;
  XGetInputFocus(s.display, &previous, &revert);
  XSetInputFocus(s.display, target, RevertToParent, CurrentTime);
  XTestFakeKeyEvent(s.display, code, True, CurrentTime);
  XTestFakeKeyEvent(s.display, code, False, CurrentTime);
  if (previous != None) XSetInputFocus(s.display, previous, revert, CurrentTime);
  XUngrabServer(s.display);
  XSync(s.display, False);
}
