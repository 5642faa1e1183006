/*
 * Puts windows with computed pixels on an X display and copies one of them back through shared
 * memory. The constructor opens the one connection all calls share; if that fails, ok() is false
 * and the drawing and copying calls do nothing. A window from addWindow can be redrawn with
 * repaint, and prepareBareCopy must succeed on it before copyBare fills the segment that
 * firstBarePixel reads.
 */
#include "platform/x11/x11_scene.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/x11/x11_state.h"

struct X11Scene::State {
  Display* display = nullptr;
  Window bareWindow = 0;
  XImage* bareImage = nullptr;
  XShmSegmentInfo info{};
  bool attached = false;
};

namespace {
void putPixels(Display* d, Window w, std::vector<uint32_t>& pixels, int width, int height) {
  XImage* image = XCreateImage(d, DefaultVisual(d, DefaultScreen(d)), unsigned(DefaultDepth(d, DefaultScreen(d))),
                               ZPixmap, 0, reinterpret_cast<char*>(pixels.data()), unsigned(width), unsigned(height), 32,
                               0);
  GC gc = XCreateGC(d, w, 0, nullptr);
  XPutImage(d, w, gc, image, 0, 0, 0, 0, unsigned(width), unsigned(height));
  XFreeGC(d, gc);
  // The pixels belong to the caller's vector; XDestroyImage would free them if the pointer stayed.
  image->data = nullptr;
  XDestroyImage(image);
  XSync(d, False);
}
}  // namespace

X11Scene::X11Scene() : state_(std::make_unique<State>()) { state_->display = XOpenDisplay(nullptr); }

X11Scene::~X11Scene() {
  State& s = *state_;
  if (!s.display) return;
  // The server lets go of the segment first, and the sync makes sure it has done so before our own
  // mapping goes.
  if (s.attached) {
    XShmDetach(s.display, &s.info);
    XSync(s.display, False);
  }
  if (s.info.shmaddr) shmdt(s.info.shmaddr);
  if (s.bareImage) {
    s.bareImage->data = nullptr;
    XDestroyImage(s.bareImage);
  }
  XCloseDisplay(s.display);
}

bool X11Scene::ok() const { return state_->display != nullptr; }

WindowId X11Scene::addWindow(const std::string& title, int x, int y, int width, int height, bool pattern,
                             uint32_t colour) {
  State& s = *state_;
  if (!s.display || width <= 0 || height <= 0) return kNoWindow;
  Display* d = s.display;
  XSetWindowAttributes attributes{};
  // Without a background the server does not clear the window when it is mapped.
  attributes.background_pixmap = None;
  Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, unsigned(width), unsigned(height), 0, CopyFromParent,
                           InputOutput, CopyFromParent, CWBackPixmap, &attributes);
  XStoreName(d, w, title.c_str());
  XMapWindow(d, w);
  XSync(d, False);
  // Drawing into a window that is not yet viewable is lost, so this waits up to 100 x 10 ms for
  // the mapping.
  for (int i = 0; i < 100; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  // Multiplying the index scatters neighbouring values: pixel 0 is 0, pixel 1 is 0x3779B1.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = pattern ? uint32_t(i * 2654435761u) & 0xFFFFFF : colour;
  putPixels(d, w, pixels, width, height);
  return WindowId(w);
}

void X11Scene::repaint(WindowId window, int width, int height, uint32_t seed) {
  State& s = *state_;
  if (!s.display || width <= 0 || height <= 0) return;
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  // The seed shifts the pattern: pixel i here equals pixel i + seed of addWindow's.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t((i + seed) * 2654435761u) & 0xFFFFFF;
  putPixels(s.display, Window(window), pixels, width, height);
}

bool X11Scene::prepareBareCopy(WindowId window, int width, int height) {
  State& s = *state_;
  // A scene holds a single bare image, so a second call is refused.
  if (!s.display || s.bareImage) return false;
  XWindowAttributes a;
  if (!XGetWindowAttributes(s.display, Window(window), &a)) return false;
  s.bareImage = XShmCreateImage(s.display, a.visual, unsigned(a.depth), ZPixmap, nullptr, &s.info, unsigned(width),
                                unsigned(height));
  if (!s.bareImage) return false;
  s.info.shmid = shmget(IPC_PRIVATE, size_t(s.bareImage->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
  if (s.info.shmid < 0) return false;
  void* address = shmat(s.info.shmid, nullptr, 0);
  // Marked for removal at once, the segment disappears with its last detach, even if the process
  // dies early.
  shmctl(s.info.shmid, IPC_RMID, nullptr);
  if (address == reinterpret_cast<void*>(-1)) return false;
  s.info.shmaddr = s.bareImage->data = static_cast<char*>(address);
  s.attached = XShmAttach(s.display, &s.info);
  XSync(s.display, False);
  s.bareWindow = Window(window);
  return s.attached;
}

bool X11Scene::copyBare() {
  State& s = *state_;
  return s.bareImage && XShmGetImage(s.display, s.bareWindow, s.bareImage, 0, 0, AllPlanes);
}

// A result of 0 can also be a black pixel, such as the first one of addWindow's pattern.
uint32_t X11Scene::firstBarePixel() const {
  return state_->bareImage ? *reinterpret_cast<const uint32_t*>(state_->bareImage->data) : 0;
}
