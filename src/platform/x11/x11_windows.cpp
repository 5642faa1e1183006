#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>

#include "platform/x11/x11_state.h"

namespace {

constexpr size_t kTitleLimit = 254;

// Cuts UTF-8 text to at most `limit` bytes without splitting a character.
std::string cutUtf8(std::string text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

std::string latin1ToUtf8(const unsigned char* data, size_t size) {
  std::string out;
  for (size_t i = 0; i < size && data[i]; ++i) {
    unsigned char c = data[i];
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The window's title: _NET_WM_NAME (UTF-8) first, else WM_NAME; empty when it has none.
std::string readTitle(Display* display, Window window) {
  Atom actualType = 0;
  int actualFormat = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom utf8 = x11Atom(display, "UTF8_STRING");
  // 256 longs is far more than the title limit; longer titles are cut anyway.
  if (XGetWindowProperty(display, window, x11Atom(display, "_NET_WM_NAME"), 0, 256, False, utf8, &actualType,
                         &actualFormat, &count, &after, &data) == Success &&
      data && actualType == utf8 && actualFormat == 8 && count > 0) {
    std::string title(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), count));
    XFree(data);
    return cutUtf8(title, kTitleLimit);
  }
  if (data) XFree(data);
  data = nullptr;

  if (XGetWindowProperty(display, window, XA_WM_NAME, 0, 256, False, AnyPropertyType, &actualType, &actualFormat,
                         &count, &after, &data) != Success || !data) {
    if (data) XFree(data);
    return {};
  }
  std::string title;
  if (actualFormat == 8) {
    if (actualType == XA_STRING) {
      title = latin1ToUtf8(data, count);
    } else if (actualType == utf8) {
      title.assign(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), count));
    } else {
      // Compound text: its ASCII part reads as is, which is what a title search needs.
      for (unsigned long i = 0; i < count && data[i]; ++i)
        if (data[i] >= 0x20 && data[i] < 0x7F) title += char(data[i]);
    }
  }
  XFree(data);
  return cutUtf8(title, kTitleLimit);
}

bool hasProperty(Display* display, Window window, Atom property) {
  Atom actualType = 0;
  int actualFormat = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  int status = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &actualType, &actualFormat,
                                  &count, &after, &data);
  if (data) XFree(data);
  return status == Success && actualType != None;
}

// Windows a user could mean: shown, and not a menu, tooltip or other override-redirect popup.
bool userWindow(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  return attributes.map_state == IsViewable && !attributes.override_redirect;
}

}  // namespace

std::vector<TopWindow> X11Desktop::topLevelWindows() {
  std::vector<TopWindow> list;
  State& s = *state_;
  if (!s.display) return list;
  X11ErrorTrap trap(s.display);

  std::vector<Window> candidates;
  const bool managed = windowManagerRunning(s.display, s.root);
  if (managed) {
    // The root's children are the manager's untitled frames; its client list names the windows.
    std::vector<unsigned long> ids =
        readLongProperty(s.display, s.root, x11Atom(s.display, "_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
    if (ids.empty()) ids = readLongProperty(s.display, s.root, x11Atom(s.display, "_NET_CLIENT_LIST"), XA_WINDOW);
    candidates.assign(ids.begin(), ids.end());
  } else {
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(s.display, s.root, &rootReturn, &parent, &children, &count) && children)
      candidates.assign(children, children + count);
    if (children) XFree(children);
  }
  // Both lists run bottom to top; the walk starts with the window in front.
  std::reverse(candidates.begin(), candidates.end());

  const Atom wmState = x11Atom(s.display, "WM_STATE");
  for (Window w : candidates) {
    if (!userWindow(s.display, w)) continue;
    if (managed && !hasProperty(s.display, w, wmState)) continue;
    list.push_back({WindowId(w), readTitle(s.display, w)});
  }
  return list;
}
