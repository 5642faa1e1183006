#pragma once
// Internal to the X11 desktop: the connection and the capture resources.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/x11/x11_desktop.h"

// One MIT-SHM segment, grown when a larger copy is asked for.
struct ShmBuffer {
  XShmSegmentInfo info{};
  size_t bytes = 0;
  bool attached = false;
};

struct X11Desktop::State {
  Display* display = nullptr;
  Window root = 0;
  bool haveComposite = false;
  bool haveShm = false;   // cleared when the server cannot reach our segment (remote display)
  bool haveXTest = false;

  // The window prepared for capture: its client, the top-level window that holds it
  // (the window manager's frame, or the client itself) and the named pixmap of that.
  Window captureClient = 0;
  Window captureTop = 0;
  bool redirected = false;
  Pixmap pixmap = 0;
  int pixmapWidth = 0, pixmapHeight = 0;

  ShmBuffer shm;

  // The window last brought to the front: keys go to it only, never to whatever else has
  // the focus (our own window would take them as its own frame keys).
  Window frontWindow = 0;
  unsigned char keysDown[32] = {};  // key codes pressed by us and not yet released
};

// Holds Xlib's error handler on one that ignores errors while in scope: every failure
// we care about shows in a call's result, and Xlib's default handler ends the process.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
};

// Properties and helpers shared by the X11 files.
Atom x11Atom(Display* display, const char* name);
bool windowManagerRunning(Display* display, Window root);
// Reads a property of 32-bit items (CARDINAL, WINDOW, ATOM); empty when absent.
std::vector<unsigned long> readLongProperty(Display* display, Window window, Atom property, Atom type);
void releaseCaptureResources(X11Desktop::State& state);
