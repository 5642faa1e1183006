#include "platform/x11/x11_desktop.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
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
  int damageErrorBase = 0;
  s.haveDamage = XDamageQueryExtension(s.display, &s.damageEventBase, &damageErrorBase);
  s.haveXTest = XTestQueryExtension(s.display, &eventBase, &errorBase, &major, &minor);
}

X11Desktop::~X11Desktop() {
  State& s = *state_;
  if (!s.display) return;
  // Pictures still shown keep their memory; only the server lets go of it.
  for (X11SharedPicture* picture : s.sharedPictures) picture->orphan();
  s.sharedPictures.clear();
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

void takeDesktopEvents(X11Desktop::State& s) {
  while (XPending(s.display) > 0) {
    XEvent e;
    XNextEvent(s.display, &e);
    if (s.haveDamage && e.type == s.damageEventBase + XDamageNotify) {
      s.damaged = true;
      // A report the server sent before a picture's emptying is about a change its copy
      // (made after the emptying) already holds.
      for (X11SharedPicture* picture : s.sharedPictures)
        if (e.xany.serial >= picture->emptiedAt) picture->stale = true;
      continue;
    }
    switch (e.type) {
      case MapNotify:
      case UnmapNotify:
      case ReparentNotify:
      case DestroyNotify:
        // The pixmap named before holds the picture from before: a mapped window gets a new one.
        s.pixmapOutdated = true;
        [[fallthrough]];
      case ConfigureNotify:
        // Moved, resized, shown or hidden: the place is looked up again, and the picture
        // counts as changed.
        s.placeKnown = false;
        s.damaged = true;
        markSharedPicturesStale(s);
        break;
      default: break;
    }
  }
}

void markSharedPicturesStale(X11Desktop::State& s) {
  for (X11SharedPicture* picture : s.sharedPictures) picture->stale = true;
}

uint64_t X11Desktop::spareCopies() const { return state_->spareCopies; }

void X11Desktop::callBeforeSpareCopy(std::function<void()> call) { state_->beforeSpareCopy = std::move(call); }

int X11Desktop::pictureChanged(WindowId window) {
  State& s = *state_;
  if (!s.display || !s.damage || Window(window) != s.captureClient) return -1;
  takeDesktopEvents(s);
  if (!s.damaged) return 0;
  s.damaged = false;
  // Emptied, so the next change sends a new report.
  {
    X11ErrorTrap trap(s.display);
    XDamageSubtract(s.display, s.damage, None, None);
  }
  XFlush(s.display);
  return 1;
}

intptr_t X11Desktop::changeNoticeHandle() {
  const State& s = *state_;
  return s.display && s.damage ? ConnectionNumber(s.display) : -1;
}

bool X11Desktop::changeNoticeWaiting() {
  State& s = *state_;
  return s.display && s.damage && (s.damaged || XEventsQueued(s.display, QueuedAlready) > 0);
}
