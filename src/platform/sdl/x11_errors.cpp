/*
 * Replaces Xlib's error handler with ones that count the error and return, so the process lives
 * on. Xlib has one handler for the whole process, so QuietX11Errors puts the former one back when
 * it ends, and nested scopes must end in reverse order.
 */
#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

namespace {
std::atomic<int> taken{0};

int reportAndGoOn(Display* display, XErrorEvent* error) {
  // A burst of the same fault should not bury everything else in the output.
  if (++taken <= 20) {
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "rotopix: X error ignored: %s (request %d.%d, resource 0x%lx)\n", text,
                 int(error->request_code), int(error->minor_code), static_cast<unsigned long>(error->resourceid));
  }
  return 0;
}
std::atomic<int> quietlyTaken{0};

int countQuietly(Display*, XErrorEvent*) {
  ++quietlyTaken;
  return 0;
}
}  // namespace

QuietX11Errors::QuietX11Errors()
    : before_(quietlyTaken.load()), previous_(reinterpret_cast<void*>(XSetErrorHandler(countQuietly))) {}

QuietX11Errors::~QuietX11Errors() { XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_)); }

// Counts from the total at construction: 3 before and 5 now gives 2.
int QuietX11Errors::taken() const { return quietlyTaken.load() - before_; }

void keepGoingOnX11Errors() { XSetErrorHandler(reportAndGoOn); }

// Errors taken by a QuietX11Errors scope are not included.
int x11ErrorsTaken() { return taken.load(); }
