/*
 * Keeps a window's frame in a System V shared memory segment that the program draws into and the X
 * server reads in place. open makes the image description, the segment and the server's attachment
 * in that order, and sets the pixel pointer last, which marks the frame as usable. A failure along
 * the way goes through release, which undoes what was made so far. Once close has run, the pixels
 * lent through image() are unmapped and must not be touched.
 */
#include "platform/sdl/x11_frame.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/sdl/x11_errors.h"

struct X11Frame::State {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage* ximage = nullptr;
  // The XImage keeps the address of this member, so the State must not move while the image
  // exists.
  XShmSegmentInfo info{};
  bool attached = false;
  Image image;

  // Can run at any stage of open, and again afterwards: each step checks that its resource exists,
  // and the reset at the end clears them all.
  void release() {
    if (attached) {
      XShmDetach(display, &info);
      XSync(display, False);
    }
    // shmat reports failure as -1, not null, so both values mean there is nothing to detach.
    if (info.shmaddr && info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(info.shmaddr);
    if (ximage) {
      ximage->data = nullptr;  // the segment, not Xlib's to free
      XDestroyImage(ximage);
    }
    if (gc) XFreeGC(display, gc);
    *this = State{};
  }
};

X11Frame::X11Frame() : state_(std::make_unique<State>()) {}
X11Frame::~X11Frame() { close(); }

void X11Frame::close() { state_->release(); }

Image* X11Frame::image() { return state_->image.pixels ? &state_->image : nullptr; }

bool X11Frame::open(void* display, unsigned long window, int width, int height) {
  close();
  State& s = *state_;
  Display* d = static_cast<Display*>(display);
  int major = 0, minor = 0;
  Bool sharedPixmaps = False;
  XWindowAttributes a;
  if (!d || !window || width <= 0 || height <= 0 || !XShmQueryVersion(d, &major, &minor, &sharedPixmaps) ||
      !XGetWindowAttributes(d, Window(window), &a))
    return false;
  s.display = d;
  s.window = Window(window);
  s.ximage = XShmCreateImage(d, a.visual, unsigned(a.depth), ZPixmap, nullptr, &s.info, unsigned(width), unsigned(height));
  // The pixel 0x00112233 must lie in memory as the bytes 33 22 11 00, and a row may be longer than
  // width * 4 but not shorter.
  const bool ourLayout = s.ximage && s.ximage->bits_per_pixel == 32 && s.ximage->byte_order == LSBFirst &&
                         a.visual->red_mask == 0xFF0000 && a.visual->green_mask == 0xFF00 &&
                         a.visual->blue_mask == 0xFF && s.ximage->bytes_per_line >= width * 4;
  if (!ourLayout) {
    s.release();
    return false;
  }
  // Sized by the image's own row length, which may include padding: 600 rows of 3200 bytes take
  // 1,920,000 bytes.
  s.info.shmid = shmget(IPC_PRIVATE, size_t(s.ximage->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
  if (s.info.shmid < 0) {
    s.release();
    return false;
  }
  void* address = shmat(s.info.shmid, nullptr, 0);
  // Marked for removal at once: the segment goes when both sides detach, even after a crash.
  shmctl(s.info.shmid, IPC_RMID, nullptr);
  s.info.shmaddr = static_cast<char*>(address);
  if (address == reinterpret_cast<void*>(-1)) {
    s.release();
    return false;
  }
  s.ximage->data = s.info.shmaddr;
  s.info.readOnly = True;  // the server only reads the frame
  {
    // A display on another machine refuses the segment; that is no fault worth reporting.
    QuietX11Errors quiet;
    // XShmAttach only queues the request, so its result does not say whether the server agreed.
    // The XSync brings a refusal in while it can still be counted here.
    s.attached = XShmAttach(d, &s.info);
    XSync(d, False);
    if (quiet.taken() > 0) s.attached = false;
  }
  if (!s.attached) {
    s.release();
    return false;
  }
  s.gc = XCreateGC(d, s.window, 0, nullptr);
  s.image.width = width;
  s.image.height = height;
  s.image.pitch = s.ximage->bytes_per_line;
  s.image.pixels = reinterpret_cast<uint32_t*>(s.info.shmaddr);
  return true;
}

void X11Frame::show(const Damage& rects) {
  State& s = *state_;
  if (!s.image.pixels) return;
  Damage clipped = rects;
  clipped.clipTo(s.image.width, s.image.height);
  if (clipped.empty()) return;
  for (const DamageRect& r : clipped.rects)
    XShmPutImage(s.display, s.window, s.gc, s.ximage, r.x0, r.y0, r.x0, r.y0, unsigned(r.x1 - r.x0),
                 unsigned(r.y1 - r.y0), False);
  // Until the server has read the segment, drawing into it could show half a frame.
  XSync(s.display, False);
}

void X11Frame::showAll() {
  // With no frame open, show returns before using this rectangle.
  Damage all;
  all.add({0, 0, state_->image.width, state_->image.height});
  show(all);
}
