#pragma once
// Internal to the X11 desktop: the connection and the capture resources.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/shared_picture.h"
#include "platform/x11/x11_desktop.h"

// One MIT-SHM segment, grown when a larger copy is asked for.
struct ShmBuffer {
  XShmSegmentInfo info{};
  size_t bytes = 0;
  bool attached = false;
};

class X11SharedPicture;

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
  bool pixmapOutdated = false;  // the window was (un)mapped since the pixmap was named

  ShmBuffer shm;
  // The shared pictures made and still alive, told when the connection goes.
  std::vector<X11SharedPicture*> sharedPictures;

  // Change reports (X Damage) on the prepared client window; a report waits in `damaged`.
  bool haveDamage = false;
  int damageEventBase = 0;
  unsigned long damage = 0;
  bool damaged = false;
  // Where the client sits in its top-level window's pixmap, kept until the window is
  // moved, resized, mapped or unmapped (its structure events say so), so a capture needs
  // no round trips beyond the copy itself.
  bool placeKnown = false;
  XWindowAttributes clientAttributes{};
  XWindowAttributes topAttributes{};
  int offsetX = 0, offsetY = 0;

  // For tests: the copies the server made straight into a shared picture's spare, and a call
  // made between emptying the change reports and such a copy.
  uint64_t spareCopies = 0;
  std::function<void()> beforeSpareCopy;

  // The window last brought to the front: keys go to it only, never to whatever else has
  // the focus (our own window would take them as its own frame keys).
  Window frontWindow = 0;
  unsigned char keysDown[32] = {};  // key codes pressed by us and not yet released
};

// A shared picture in two MIT-SHM segments: the server copies straight into the spare one.
class X11SharedPicture final : public SharedPicture {
 public:
  // Gives nullptr when the segments cannot be made or attached.
  static std::unique_ptr<X11SharedPicture> make(X11Desktop::State& desktop, int width, int height, uint32_t fill);
  // Detached from the server while the connection lives; the memory goes with this object.
  ~X11SharedPicture() override;
  // The segment that holds these pixels (one of the two buffers), nullptr for none.
  ShmBuffer* segmentOf(const uint32_t* pixels);
  // The connection is closing: detach now, keep the memory for whoever still reads it.
  void orphan();

  // Where the last copy straight into the spare came from.
  struct Source {
    Window window = 0;
    Pixmap pixmap = 0;
    int x = 0, y = 0, width = 0, height = 0;  // in the pixmap
    bool operator==(const Source&) const = default;
  };
  Source lastCopy;
  // The window may have changed since that copy, or the shown pixels came another way: the
  // next capture must copy. Cleared only by a copy made after emptying the change reports.
  bool stale = true;
  // The request number of that emptying: change reports sent before it are in the copy.
  unsigned long emptiedAt = 0;

 private:
  explicit X11SharedPicture(X11Desktop::State& desktop) : desktop_(&desktop) {}
  X11Desktop::State* desktop_;
  ShmBuffer segments_[2];
};

// Holds Xlib's error handler on one that ignores errors while in scope: every failure
// we care about shows in a call's result, and Xlib's default handler ends the process.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;
  // The last request waited for its reply, so the errors of all before it have been taken:
  // no closing round trip is needed.
  void skipClosingSync() { sync_ = false; }

 private:
  Display* display_;
  bool sync_ = true;
  int (*previous_)(Display*, XErrorEvent*);
};

// Properties and helpers shared by the X11 files.
Atom x11Atom(Display* display, const char* name);
bool windowManagerRunning(Display* display, Window root);
// Reads a property of 32-bit items (CARDINAL, WINDOW, ATOM); empty when absent.
std::vector<unsigned long> readLongProperty(Display* display, Window window, Atom property, Atom type);
void releaseCaptureResources(X11Desktop::State& state);
// Takes the events that arrived on our connection: change reports and structure changes.
void takeDesktopEvents(X11Desktop::State& state);
// Every shared picture must be copied again at its next capture.
void markSharedPicturesStale(X11Desktop::State& state);
