#include "platform/x11/x11_state.h"

namespace {
int ignoreError(Display*, XErrorEvent*) { return 0; }
}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display), previous_(XSetErrorHandler(ignoreError)) {}

X11ErrorTrap::~X11ErrorTrap() {
  // Errors of our requests arrive after the round trip; take them while ignoring.
  if (display_ && sync_) XSync(display_, False);
  XSetErrorHandler(previous_);
}
