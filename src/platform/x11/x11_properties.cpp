#include <X11/Xatom.h>

#include <vector>

#include "platform/x11/x11_state.h"

Atom x11Atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

std::vector<unsigned long> readLongProperty(Display* display, Window window, Atom property, Atom type) {
  std::vector<unsigned long> items;
  Atom actualType = 0;
  int actualFormat = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // 1 << 16 longs bounds what a hostile client's property can make us read.
  if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actualType, &actualFormat, &count, &after,
                         &data) != Success)
    return items;
  if (data && actualType == type && actualFormat == 32) {
    // Xlib hands 32-bit items as longs.
    const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data) XFree(data);
  return items;
}

bool windowManagerRunning(Display* display, Window root) {
  // A compliant manager names a check window on the root that names itself too;
  // a stale property left by a manager that has gone does not.
  Atom check = x11Atom(display, "_NET_SUPPORTING_WM_CHECK");
  std::vector<unsigned long> onRoot = readLongProperty(display, root, check, XA_WINDOW);
  if (onRoot.empty() || onRoot[0] == 0) return false;
  std::vector<unsigned long> onChild = readLongProperty(display, Window(onRoot[0]), check, XA_WINDOW);
  return !onChild.empty() && onChild[0] == onRoot[0];
}
