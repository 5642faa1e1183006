#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

#include "platform/x11/x11_state.h"

namespace {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};

Rect intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// The work area of the current desktop, from the window manager; none without one.
bool readWorkArea(Display* display, Window root, Rect& area) {
  if (!windowManagerRunning(display, root)) return false;
  std::vector<unsigned long> areas = readLongProperty(display, root, x11Atom(display, "_NET_WORKAREA"), XA_CARDINAL);
  if (areas.size() < 4) return false;
  std::vector<unsigned long> current =
      readLongProperty(display, root, x11Atom(display, "_NET_CURRENT_DESKTOP"), XA_CARDINAL);
  size_t desktop = current.empty() ? 0 : current[0];
  if ((desktop + 1) * 4 > areas.size()) desktop = 0;
  const unsigned long* a = &areas[desktop * 4];
  // The values are CARDINALs; clamp so a damaged property cannot overflow an int.
  auto clampInt = [](unsigned long v) { return int(std::min<unsigned long>(v, 1u << 24)); };
  area.left = clampInt(a[0]);
  area.top = clampInt(a[1]);
  area.right = area.left + clampInt(a[2]);
  area.bottom = area.top + clampInt(a[3]);
  return !area.empty();
}

MonitorInfo makeMonitor(const Rect& r, bool primary, const std::string& name, bool haveWorkArea, const Rect& workArea) {
  MonitorInfo m;
  m.left = r.left;
  m.top = r.top;
  m.right = r.right;
  m.bottom = r.bottom;
  Rect work = haveWorkArea ? intersect(r, workArea) : r;
  if (work.empty()) work = r;  // a work area on another monitor says nothing about this one
  m.workLeft = work.left;
  m.workTop = work.top;
  m.workRight = work.right;
  m.workBottom = work.bottom;
  m.flags = primary ? 1u : 0u;
  m.deviceName = name.substr(0, 32);
  return m;
}

}  // namespace

std::vector<MonitorInfo> X11Desktop::monitors() {
  std::vector<MonitorInfo> list;
  State& s = *state_;
  if (!s.display) return list;
  X11ErrorTrap trap(s.display);

  Rect workArea;
  const bool haveWorkArea = readWorkArea(s.display, s.root, workArea);

  int eventBase = 0, errorBase = 0, count = 0;
  XRRMonitorInfo* found = nullptr;
  // RandR monitors include those made with --setmonitor, which the output list misses.
  if (XRRQueryExtension(s.display, &eventBase, &errorBase)) found = XRRGetMonitors(s.display, s.root, True, &count);
  for (int i = 0; found && i < count; ++i) {
    const XRRMonitorInfo& r = found[i];
    if (r.width <= 0 || r.height <= 0) continue;
    std::string name;
    if (r.name != None) {
      if (char* text = XGetAtomName(s.display, r.name)) {
        name = text;
        XFree(text);
      }
    }
    Rect rect{r.x, r.y, r.x + r.width, r.y + r.height};
    list.push_back(makeMonitor(rect, r.primary != 0, name, haveWorkArea, workArea));
  }
  if (found) XRRFreeMonitors(found);

  if (list.empty()) {
    // No RandR: the whole screen is the one monitor.
    const int screen = DefaultScreen(s.display);
    Rect rect{0, 0, DisplayWidth(s.display, screen), DisplayHeight(s.display, screen)};
    list.push_back(makeMonitor(rect, false, "screen-" + std::to_string(screen), haveWorkArea, workArea));
  }
  // Primary only when the server names it so: the chooser shows the flag as it stands.
  return list;
}
