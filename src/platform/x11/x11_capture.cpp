#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/picture_pixels.h"

#include "platform/x11/x11_state.h"

namespace {

struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

Area intersect(const Area& a, const Area& b) {
  int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

// The top-level window that holds `window`: the child of the root on its way up.
Window topLevelOf(Display* display, Window root, Window window) {
  Window w = window;
  for (int depth = 0; depth < 64; ++depth) {
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, w, &rootReturn, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root || parent == 0) return w;
    w = parent;
  }
  return 0;
}

void releaseShm(Display* display, ShmBuffer& shm) {
  if (shm.attached) {
    XShmDetach(display, &shm.info);
    XSync(display, False);
  }
  if (shm.info.shmaddr && shm.info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm.info.shmaddr);
  shm = ShmBuffer{};
}

bool ensureShm(Display* display, ShmBuffer& shm, size_t bytes) {
  if (shm.attached && shm.bytes >= bytes) return true;
  releaseShm(display, shm);
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* address = shmat(id, nullptr, 0);
  // Marked for removal at once: the segment goes when both sides detach, even after a crash.
  shmctl(id, IPC_RMID, nullptr);
  if (address == reinterpret_cast<void*>(-1)) return false;
  shm.info.shmid = id;
  shm.info.shmaddr = static_cast<char*>(address);
  shm.info.readOnly = False;
  shm.bytes = bytes;
  if (!XShmAttach(display, &shm.info)) {
    releaseShm(display, shm);
    return false;
  }
  XSync(display, False);
  shm.attached = true;
  return true;
}

bool directLayout(const XImage* image, const Visual* visual) {
  return image->bits_per_pixel == 32 && image->byte_order == LSBFirst && visual && visual->red_mask == 0xFF0000 &&
         visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

// How copied rows are written: plain (alpha 255), or as the shown picture (takePictureRow),
// noting whether anything changed.
struct RowStore {
  bool picture = false;
  bool changed = false;

  void take(uint32_t* __restrict to, const uint32_t* __restrict from, int count) {
    if (picture) {
      // Once a row differed the rest need not be compared.
      if (changed) copyPictureRow(to, from, count);
      else changed = takePictureRow(to, from, count);
      return;
    }
    for (int x = 0; x < count; ++x) to[x] = from[x] | 0xFF000000u;
  }
  void fill(uint32_t* to, int count) {
    if (count <= 0) return;
    if (picture) changed |= fillPictureRow(to, 0xFF000000u, count);
    else std::fill(to, to + count, 0xFF000000u);
  }
};

// Copies an XImage into `into` at (atX, atY) with alpha 255.
void storeImage(XImage* image, Visual* visual, Image& into, int atX, int atY, RowStore& store) {
  const bool direct = directLayout(image, visual);
  const int width = image->width, height = image->height;
  if (direct) {
    // Straight from the segment, one pass a row.
    for (int y = 0; y < height; ++y)
      store.take(into.row(atY + y) + atX,
                 reinterpret_cast<const uint32_t*>(image->data + static_cast<intptr_t>(y) * image->bytes_per_line),
                 width);
    return;
  }
  // Uncommon layouts: the general per-pixel read and the visual's channel masks.
  auto channel = [](unsigned long pixel, unsigned long mask) -> uint32_t {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    unsigned long v = (pixel & mask) >> shift, top = mask >> shift;
    return uint32_t(v * 255 / top);
  };
  std::vector<uint32_t> row(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      uint32_t r = visual ? channel(p, visual->red_mask) : (p >> 16) & 0xFF;
      uint32_t g = visual ? channel(p, visual->green_mask) : (p >> 8) & 0xFF;
      uint32_t b = visual ? channel(p, visual->blue_mask) : p & 0xFF;
      row[size_t(x)] = (r << 16) | (g << 8) | b;
    }
    store.take(into.row(atY + y) + atX, row.data(), width);
  }
}

// Paints the parts of the first width x height pixels of `into` that lie outside `copied` black.
void fillOutside(Image& into, int width, int height, const Area& copied, RowStore& store) {
  for (int y = 0; y < height; ++y) {
    uint32_t* out = into.row(y);
    if (copied.width == 0 || y < copied.y || y >= copied.y + copied.height) {
      store.fill(out, width);
    } else {
      store.fill(out, copied.x);
      store.fill(out + copied.x + copied.width, width - copied.x - copied.width);
    }
  }
}

}  // namespace

std::unique_ptr<X11SharedPicture> X11SharedPicture::make(X11Desktop::State& desktop, int width, int height,
                                                         uint32_t fill) {
  if (!desktop.display || !desktop.haveShm || !imageSizeAcceptable(width, height)) return nullptr;
  std::unique_ptr<X11SharedPicture> picture(new X11SharedPicture(desktop));
  desktop.sharedPictures.push_back(picture.get());
  X11ErrorTrap trap(desktop.display);
  Image* buffers[2] = {&picture->shown_, &picture->spare_};
  for (int i = 0; i < 2; ++i) {
    if (!ensureShm(desktop.display, picture->segments_[i], size_t(width) * size_t(height) * 4)) return nullptr;
    Image& image = *buffers[i];
    image.width = width;
    image.height = height;
    image.pitch = width * 4;  // what the server writes for a 32-bit image of this width
    image.pixels = reinterpret_cast<uint32_t*>(picture->segments_[i].info.shmaddr);
  }
  fillImage(&picture->shown_, fill);
  return picture;
}

X11SharedPicture::~X11SharedPicture() {
  if (desktop_) {
    auto& list = desktop_->sharedPictures;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    X11ErrorTrap trap(desktop_->display);
    for (ShmBuffer& segment : segments_) releaseShm(desktop_->display, segment);
    return;
  }
  for (ShmBuffer& segment : segments_)
    if (segment.info.shmaddr && segment.info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.info.shmaddr);
}

ShmBuffer* X11SharedPicture::segmentOf(const uint32_t* pixels) {
  for (ShmBuffer& segment : segments_)
    if (segment.attached && reinterpret_cast<const char*>(pixels) == segment.info.shmaddr) return &segment;
  return nullptr;
}

void X11SharedPicture::orphan() {
  if (!desktop_) return;
  for (ShmBuffer& segment : segments_)
    if (segment.attached) XShmDetach(desktop_->display, &segment.info);
  for (ShmBuffer& segment : segments_) segment.attached = false;
  desktop_ = nullptr;
}

// Stops the change reports and structure events of the prepared window.
void stopWatching(X11Desktop::State& s) {
  if (s.damage) XDamageDestroy(s.display, s.damage);
  if (s.captureClient) XSelectInput(s.display, s.captureClient, NoEventMask);
  if (s.captureTop && s.captureTop != s.captureClient) XSelectInput(s.display, s.captureTop, NoEventMask);
  s.damage = 0;
  s.damaged = false;
  s.placeKnown = false;
  // Without reports nothing can say a picture is still current.
  markSharedPicturesStale(s);
}

void releaseCaptureResources(X11Desktop::State& s) {
  if (!s.display) return;
  X11ErrorTrap trap(s.display);
  stopWatching(s);
  if (s.pixmap) XFreePixmap(s.display, s.pixmap);
  if (s.redirected) XCompositeUnredirectWindow(s.display, s.captureTop, CompositeRedirectAutomatic);
  releaseShm(s.display, s.shm);
  s.pixmap = 0;
  s.pixmapWidth = s.pixmapHeight = 0;
  s.redirected = false;
  s.captureClient = s.captureTop = 0;
}

void X11Desktop::prepareCapture(WindowId window) {
  State& s = *state_;
  if (!s.display) return;
  // Only the window's own pixmap and redirect change; the shared memory stays for reuse.
  {
    X11ErrorTrap trap(s.display);
    stopWatching(s);
    if (s.pixmap) XFreePixmap(s.display, s.pixmap);
    if (s.redirected) XCompositeUnredirectWindow(s.display, s.captureTop, CompositeRedirectAutomatic);
  }
  s.pixmap = 0;
  s.pixmapWidth = s.pixmapHeight = 0;
  s.redirected = false;
  s.captureClient = s.captureTop = 0;
  if (window == kNoWindow || Window(window) == s.root) return;

  X11ErrorTrap trap(s.display);
  s.captureClient = Window(window);
  s.captureTop = topLevelOf(s.display, s.root, s.captureClient);
  if (!s.captureTop || !s.haveComposite) return;
  // Redirected once and kept so: just after a redirect, covered parts still show what
  // covered them until the client repaints.
  XCompositeRedirectWindow(s.display, s.captureTop, CompositeRedirectAutomatic);
  s.redirected = true;
  // Moves, resizes and (un)mapping tell when the place must be looked up again.
  XSelectInput(s.display, s.captureClient, StructureNotifyMask);
  if (s.captureTop != s.captureClient) XSelectInput(s.display, s.captureTop, StructureNotifyMask);
  // Reports of changed pixels, so the picture is copied only when it changed. The first
  // report comes at once: the whole window counts as changed until first emptied.
  if (s.haveDamage) s.damage = XDamageCreate(s.display, s.captureClient, XDamageReportNonEmpty);
  s.damaged = true;
  XSync(s.display, False);
}

// Names the top-level window's pixmap again when the window was resized or re-mapped.
static bool ensurePixmap(X11Desktop::State& s, XWindowAttributes& top) {
  if (!XGetWindowAttributes(s.display, s.captureTop, &top)) return false;
  const int width = top.width + 2 * top.border_width, height = top.height + 2 * top.border_width;
  if (top.map_state != IsViewable) {
    // An unmapped window has no pixmap; the next map gives a new one.
    if (s.pixmap) XFreePixmap(s.display, s.pixmap);
    s.pixmap = 0;
    return false;
  }
  if (s.pixmap && !s.pixmapOutdated && width == s.pixmapWidth && height == s.pixmapHeight) return true;
  if (s.pixmap) XFreePixmap(s.display, s.pixmap);
  s.pixmap = XCompositeNameWindowPixmap(s.display, s.captureTop);
  s.pixmapOutdated = false;
  s.pixmapWidth = width;
  s.pixmapHeight = height;
  return s.pixmap != 0;
}

// Reads `area` of the drawable into `into` at (atX, atY); MIT-SHM when it works, else a plain copy.
static bool readArea(X11Desktop::State& s, Drawable drawable, Visual* visual, int depth, const Area& area, Image& into,
                     int atX, int atY, RowStore& store) {
  if (s.haveShm && ensureShm(s.display, s.shm, size_t(area.width) * size_t(area.height) * 4)) {
    XImage* image =
        XShmCreateImage(s.display, visual, unsigned(depth), ZPixmap, s.shm.info.shmaddr, &s.shm.info, unsigned(area.width),
                        unsigned(area.height));
    if (image) {
      const bool ok = XShmGetImage(s.display, drawable, image, area.x, area.y, AllPlanes);
      if (ok) storeImage(image, visual, into, atX, atY, store);
      image->data = nullptr;  // the segment is ours, not the image's
      XDestroyImage(image);
      if (ok) return true;
    }
  }
  XImage* image = XGetImage(s.display, drawable, area.x, area.y, unsigned(area.width), unsigned(area.height), AllPlanes,
                            ZPixmap);
  if (!image) return false;
  // The plain copy works where shared memory did not: the server cannot reach our segment.
  if (s.haveShm) {
    releaseShm(s.display, s.shm);
    s.haveShm = false;
  }
  storeImage(image, visual, into, atX, atY, store);
  XDestroyImage(image);
  return true;
}

// Looks up the client's size and its place in the top-level window's pixmap, when the
// structure events say they may have changed.
static bool knowPlace(X11Desktop::State& s) {
  takeDesktopEvents(s);
  if (s.placeKnown) return true;
  Window child = 0;
  if (!XGetWindowAttributes(s.display, s.captureClient, &s.clientAttributes)) return false;
  if (!ensurePixmap(s, s.topAttributes)) return false;
  if (!XTranslateCoordinates(s.display, s.captureClient, s.captureTop, 0, 0, &s.offsetX, &s.offsetY, &child))
    return false;
  // The pixmap includes the top-level window's border.
  s.offsetX += s.topAttributes.border_width;
  s.offsetY += s.topAttributes.border_width;
  // Without structure events (no redirect) nothing would say when to look again.
  s.placeKnown = s.redirected;
  return true;
}

// The copy of captureWindow and capturePicture, writing its rows through `store`.
static bool copyWindow(X11Desktop::State& s, WindowId window, int sourceX, int sourceY, int width, int height,
                       Image& into, RowStore& store) {
  if (!s.display || window == kNoWindow || !into.pixels) return false;
  width = std::min(width, into.width);
  height = std::min(height, into.height);
  if (width <= 0 || height <= 0) return false;
  X11ErrorTrap trap(s.display);
  const Window client = Window(window);

  if (client == s.captureClient && s.redirected && knowPlace(s)) {
    const XWindowAttributes& attributes = s.clientAttributes;
    const Area wanted{sourceX, sourceY, width, height};
    const Area inside = intersect(wanted, {0, 0, attributes.width, attributes.height});
    const Area target{inside.x - sourceX, inside.y - sourceY, inside.width, inside.height};
    bool copied = inside.width == 0;
    if (!copied) {
      const Area fromPixmap{inside.x + s.offsetX, inside.y + s.offsetY, inside.width, inside.height};
      const Area clipped = intersect(fromPixmap, {0, 0, s.pixmapWidth, s.pixmapHeight});
      if (clipped.width == fromPixmap.width && clipped.height == fromPixmap.height)
        copied = readArea(s, s.pixmap, s.topAttributes.visual, s.topAttributes.depth, clipped, into, target.x, target.y,
                          store);
      // A copy that failed may mean a stale place: look it up again next time.
      if (!copied) s.placeKnown = false;
    }
    if (copied) {
      if (inside.width > 0) trap.skipClosingSync();  // the copy was a round trip
      fillOutside(into, width, height, target, store);
      return true;
    }
  }

  XWindowAttributes attributes;
  if (!XGetWindowAttributes(s.display, client, &attributes)) return false;
  // The rectangle in window coordinates, clipped to the window's client area.
  const Area wanted{sourceX, sourceY, width, height};
  const Area inside = intersect(wanted, {0, 0, attributes.width, attributes.height});
  const Area target{inside.x - sourceX, inside.y - sourceY, inside.width, inside.height};
  bool copied = inside.width == 0;  // nothing of the window in the rectangle: all black
  if (!copied && attributes.map_state == IsViewable)
    copied = readArea(s, client, attributes.visual, attributes.depth, inside, into, target.x, target.y, store);
  if (!copied) return false;
  fillOutside(into, width, height, target, store);
  return true;
}

bool X11Desktop::captureWindow(WindowId window, int sourceX, int sourceY, int width, int height, Image& into) {
  RowStore plain;
  return copyWindow(*state_, window, sourceX, sourceY, width, height, into, plain);
}

PictureCopy X11Desktop::capturePicture(WindowId window, int sourceX, int sourceY, int width, int height, Image& into,
                                       Image&) {
  // From the shared segment straight into the picture: no copy of our own in between.
  RowStore picture{true};
  const bool copied = copyWindow(*state_, window, sourceX, sourceY, width, height, into, picture);
  return {copied, picture.changed};
}

std::unique_ptr<SharedPicture> X11Desktop::makeSharedPicture(int width, int height, uint32_t fill) {
  if (std::unique_ptr<X11SharedPicture> picture = X11SharedPicture::make(*state_, width, height, fill))
    return picture;
  // Without MIT-SHM the copy still lands in the spare, one copy fewer than through a scratch Image.
  return HeapSharedPicture::make(width, height, fill);
}

// What copyIntoSpare did.
enum class SpareCopy {
  none,      // it does not apply or did not work: the general copy serves
  current,   // the window did not change since the last copy: nothing copied
  copied,    // the rectangle is in the spare buffer
};

// The usual case at its cheapest: the whole rectangle lies inside the prepared window's
// pixmap, and the server copies it straight into the spare buffer's segment; or, when the
// change reports say nothing of the window changed since the last such copy, no copy at all.
//
// Why a skip never shows an old picture: the reports are emptied (XDamageSubtract) before
// each copy, and the server takes its requests in order, so any drawing after the emptying
// sends a new report, whether the copy caught the drawing or not; that report marks the
// picture stale. A report sent before the emptying carries an earlier request number and is
// about a change the copy holds. Before skipping, one round trip makes sure every report the
// server sent so far has been read. Moves, resizes, (un)mapping and reparenting mark the
// picture stale too, and a copy of another rectangle, pixmap or window never counts.
static SpareCopy copyIntoSpare(X11Desktop::State& s, X11SharedPicture& picture, WindowId window, int sourceX,
                               int sourceY, int width, int height) {
  Image& spare = picture.spare();
  if (!s.display || !s.haveShm || !s.redirected || Window(window) != s.captureClient || width != spare.width ||
      height > spare.height)
    return SpareCopy::none;
  ShmBuffer* segment = picture.segmentOf(spare.pixels);
  if (!segment) return SpareCopy::none;
  X11ErrorTrap trap(s.display);
  if (s.damage && !picture.stale) {
    XSync(s.display, False);
    takeDesktopEvents(s);
  }
  if (!knowPlace(s)) return SpareCopy::none;
  const Area wanted{sourceX, sourceY, width, height};
  const Area inside = intersect(wanted, {0, 0, s.clientAttributes.width, s.clientAttributes.height});
  const Area fromPixmap{sourceX + s.offsetX, sourceY + s.offsetY, width, height};
  const Area clipped = intersect(fromPixmap, {0, 0, s.pixmapWidth, s.pixmapHeight});
  if (inside.width != width || inside.height != height || clipped.width != width || clipped.height != height)
    return SpareCopy::none;
  const X11SharedPicture::Source source{s.captureClient, s.pixmap, fromPixmap.x, fromPixmap.y, width, height};
  if (s.damage && !picture.stale && picture.lastCopy == source) return SpareCopy::current;
  XImage* image = XShmCreateImage(s.display, s.topAttributes.visual, unsigned(s.topAttributes.depth), ZPixmap,
                                  segment->info.shmaddr, &segment->info, unsigned(width), unsigned(height));
  if (!image) return SpareCopy::none;
  bool copied = false;
  if (directLayout(image, s.topAttributes.visual) && image->bytes_per_line == spare.pitch) {
    if (s.damage) {
      picture.stale = false;
      picture.emptiedAt = NextRequest(s.display);
      XDamageSubtract(s.display, s.damage, None, None);
    }
    if (s.beforeSpareCopy) {
      XSync(s.display, False);
      s.beforeSpareCopy();
    }
    copied = XShmGetImage(s.display, s.pixmap, image, fromPixmap.x, fromPixmap.y, AllPlanes);
    // A copy that failed may mean a stale place: look it up again next time.
    if (copied) {
      trap.skipClosingSync();  // the copy was a round trip
      picture.lastCopy = source;
      ++s.spareCopies;
    } else {
      s.placeKnown = false;
      picture.stale = true;
    }
  }
  image->data = nullptr;  // the segment is the picture's
  XDestroyImage(image);
  return copied ? SpareCopy::copied : SpareCopy::none;
}

PictureCopy X11Desktop::capturePicture(WindowId window, int sourceX, int sourceY, int width, int height,
                                       SharedPicture& into) {
  State& s = *state_;
  auto own = std::find(s.sharedPictures.begin(), s.sharedPictures.end(), &into);
  if (own != s.sharedPictures.end()) {
    X11SharedPicture& picture = **own;
    width = std::min(width, into.shown().width);
    height = std::min(height, into.shown().height);
    if (width > 0 && height > 0) {
      switch (copyIntoSpare(s, picture, window, sourceX, sourceY, width, height)) {
        case SpareCopy::current: return {true, false};
        case SpareCopy::copied: return {true, showChangedCopy(into, width, height)};
        case SpareCopy::none: break;
      }
    }
    // The general copy below does not empty the reports first.
    picture.stale = true;
  }
  // Anything else (part of the rectangle outside the window, no redirect, an uncommon
  // layout) through the general copy into the spare.
  return Desktop::capturePicture(window, sourceX, sourceY, width, height, into);
}
