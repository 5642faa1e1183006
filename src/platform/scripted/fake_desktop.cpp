/*
 * Stands in for a real desktop with one monitor and a list of windows whose pixels the caller
 * supplies. Captures copy from those images, change reports compare them with a kept copy, and
 * focus requests and keys are recorded in public lists for a test to read. The windows' images
 * belong to this object and are destroyed with it.
 */
#include "platform/scripted/fake_desktop.h"

#include <cstring>

#include "platform/shared_picture.h"

FakeDesktop::FakeDesktop() {
  MonitorInfo m;
  m.right = 1920;
  m.bottom = 1080;
  m.workRight = 1920;
  m.workBottom = 1040;
  m.flags = 1;
  m.deviceName = "FAKE-0";
  monitorList.push_back(m);
}

FakeDesktop::~FakeDesktop() {
  for (auto& w : windows) {
    destroyImage(w.content);
    destroyImage(w.reported);
  }
}

WindowId FakeDesktop::addWindow(const std::string& title, Image* content) {
  // Ids follow the position in the list, 100 for the first window and 101 for the second, so they
  // stay unique only while no window is removed.
  WindowId id = 100 + windows.size();
  windows.push_back({id, title, content});
  return id;
}

Image* FakeDesktop::windowContent(WindowId id) {
  for (auto& w : windows)
    if (w.id == id) return w.content;
  return nullptr;
}

std::vector<TopWindow> FakeDesktop::topLevelWindows() {
  std::vector<TopWindow> list;
  for (auto& w : windows) list.push_back({w.id, w.title.substr(0, 254)});
  return list;
}

bool FakeDesktop::captureWindow(WindowId window, int sourceX, int sourceY, int width, int height, Image& into) {
  ++captures;
  const Image* src = windowContent(window);
  if (!src) return false;
  for (int y = 0; y < height && y < into.height; ++y) {
    uint32_t* out = into.row(y);
    for (int x = 0; x < width && x < into.width; ++x) {
      // Source positions outside the window are allowed and give black, so the requested area is
      // filled as far as the target reaches.
      int sx = sourceX + x, sy = sourceY + y;
      bool inside = sx >= 0 && sy >= 0 && sx < src->width && sy < src->height;
      // Sharing, the bytes are left as an X server's copy of a depth-24 window leaves them.
      const uint32_t opaque = sharesPictures ? 0u : 0xFF000000u;
      out[x] = inside ? (src->row(sy)[sx] | opaque) : opaque;
    }
  }
  return true;
}

std::unique_ptr<SharedPicture> FakeDesktop::makeSharedPicture(int width, int height, uint32_t fill) {
  if (!sharesPictures) return nullptr;
  return HeapSharedPicture::make(width, height, fill);
}

int FakeDesktop::pictureChanged(WindowId window) {
  if (!reportsChanges) return -1;
  for (auto& w : windows) {
    if (w.id != window) continue;
    const Image* now = w.content;
    if (!now) return 0;
    // The first report has no earlier copy, so it counts as a change, as does a new size; the size
    // test also keeps the row comparison within both images.
    bool same = w.reported && w.reported->width == now->width && w.reported->height == now->height;
    for (int y = 0; same && y < now->height; ++y)
      same = std::memcmp(w.reported->row(y), now->row(y), size_t(now->width) * 4) == 0;
    if (same) return 0;
    destroyImage(w.reported);
    // The copy becomes the new reference, so a second call without new drawing gives 0.
    w.reported = copyImage(now);
    return 1;
  }
  return 0;
}

void FakeDesktop::sendKey(int virtualKey, bool up) {
  sentKeys.push_back({virtualKey, up});
  if (onKey) onKey(*this, virtualKey, up);
}

void FakeDesktop::typeKeyAlone(WindowId window, int virtualKey) {
  keysTypedAlone.push_back(window);
  // Both halves go through sendKey, so they are recorded and trigger onKey like other keys.
  sendKey(virtualKey, false);
  sendKey(virtualKey, true);
}
