#include "platform/x11/x11_desktop.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xcomposite.h>
#include <sys/shm.h>

#include "platform/x11/x11_state.h"

X11Desktop::X11Desktop() : state_(std::make_unique<State>()) {
  State& s = *state_;
  // A connection of our own: the window back-end keeps its own, and ours can block
  // on round trips without disturbing its event queue.
  s.display = XOpenDisplay(nullptr);
  if (!s.display) return;
  s.root = DefaultRootWindow(s.display);
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (XCompositeQueryExtension(s.display, &eventBase, &errorBase)) {
    major = 0;
    minor = 2;  // NameWindowPixmap needs 0.2
    s.haveComposite = XCompositeQueryVersion(s.display, &major, &minor) && (major > 0 || minor >= 2);
  }
  s.haveShm = XShmQueryExtension(s.display);
  s.haveXTest = XTestQueryExtension(s.display, &eventBase, &errorBase, &major, &minor);
}

X11Desktop::~X11Desktop() {
  State& s = *state_;
  if (!s.display) return;
  releaseCaptureResources(s);
  XCloseDisplay(s.display);
}

WindowId X11Desktop::desktopWindow() { return state_->display ? WindowId(state_->root) : kNoWindow; }

std::string X11Desktop::captureMethod() {
  const State& s = *state_;
  if (!s.display) return "none (no X display)";
  std::string method = s.haveComposite ? "composite" : "plain copy";
  if (s.haveShm) method += " + MIT-SHM";
  return method;
}
