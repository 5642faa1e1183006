#include "platform/sdl/sdl_backend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/input_queue.h"
#include "platform/key_mask.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/window_shape.h"
#include "platform/sdl/x11_frame.h"
#include "platform/sdl/x11_errors.h"

namespace {
std::string displayName() {
  const char* name = std::getenv("DISPLAY");
  return name && *name ? std::string("\"") + name + "\"" : std::string("(DISPLAY is not set)");
}

std::string displayFault(const std::string& sdlError) {
  return "cannot open the display " + displayName() + (sdlError.empty() ? "" : " (SDL: " + sdlError + ")");
}

// The window is an X window: its shape, its frame lent in shared memory and every desktop
// service need one. Left to choose, SDL falls back to an off-screen window nobody can see,
// and its Wayland driver gives no window surface with the acceleration hint at "0". An
// explicit other choice (a test's dummy driver) is kept.
bool chooseVideoDriver(const std::string& asked, std::string& error) {
  if (asked == "wayland") {
    const char* x = std::getenv("DISPLAY");
    if (!x || !*x) {
      error = "SDL's Wayland driver cannot make rotopix's see-through window, and this session has no "
              "XWayland (DISPLAY is not set): install XWayland (Debian: xwayland) or start an X11 session";
      return false;
    }
    std::fprintf(stderr, "rotopix: SDL's Wayland driver cannot make rotopix's see-through window; "
                         "starting through XWayland on DISPLAY=%s\n", x);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  } else if (asked.empty()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
  return true;
}

bool bgrxLayout(uint32_t format) {
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}
}  // namespace

struct SdlBackend::State : InputQueue {
  bool ok = false;
  bool noDisplay = false;  // the error is that no display could be opened
  std::string error;
  SDL_Window* window = nullptr;
  bool wantShape = false;
  bool shapeWarned = false;
  WindowShape shape;
  KeyMask mask;
  bool maskSent = false;
  bool framePresented = false;  // the surface holds a whole frame
  int shapeUpdates = 0;
  int presentInterval = 0;  // microseconds between two refreshes of the window's display
  // On X11, the window's pixels in shared memory, lent as the framebuffer; SDL's window
  // surface then stays unmade.
  X11Frame frame;
  bool frameShown = false;  // the frame has been shown whole

  void closeWindow() {
    frame.close();
    frameShown = false;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    shape = WindowShape{};
    mask = KeyMask{};
    maskSent = false;
    framePresented = false;
  }

  static int buttonCode(uint8_t sdlButton) {
    switch (sdlButton) {
      case SDL_BUTTON_LEFT: return 1;
      case SDL_BUTTON_RIGHT: return 2;
      case SDL_BUTTON_MIDDLE: return 4;
      default: return 0;
    }
  }

  // While a button is held the pointer is followed beyond the window; kept at its edge, a
  // dragged panel can always be reached again.
  void keepInside(int& x, int& y) const {
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    if (w > 0) x = std::clamp(x, 0, w - 1);
    if (h > 0) y = std::clamp(y, 0, h - 1);
  }

  // Where the X server says the latest button event happened. SDL gives a button event the
  // pointer position it last saw a move to, which is stale when the pointer came back from
  // over a see-through pixel (outside our window's shape) without a move reaching us.
  bool nativeButtonKnown = false;
  int nativeButtonX = 0, nativeButtonY = 0;

  void noteNativeEvent(const SDL_SysWMmsg* msg) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!msg || msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = msg->msg.x11.event;
    if (x.type != ButtonPress && x.type != ButtonRelease) return;
    nativeButtonKnown = true;
    nativeButtonX = x.xbutton.x;
    nativeButtonY = x.xbutton.y;
#else
    (void)msg;
#endif
  }

  bool keyRepeats = false;  // the latest key-down was the window system's repeat of a held key
  bool dropTypedText = false;  // the latest key-down's typed text is part of its command

  void queue(const SDL_Event& e) {
    switch (e.type) {
      case SDL_SYSWMEVENT: noteNativeEvent(e.syswm.msg); break;
      case SDL_QUIT: pushEvent(EventKind::Close, 0); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) pushEvent(EventKind::Close, 0);
        // The surface still holds the last frame: show it again where it was uncovered.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED && window) {
          if (frameShown) frame.showAll();
          else if (!frame.image()) SDL_UpdateWindowSurface(window);
        }
        break;
      case SDL_KEYDOWN:
        // The typed text of a key press follows its key-down, so it repeats when that does.
        keyRepeats = e.key.repeat != 0;
        {
          std::string text = keyTextForKeyDown(e.key.keysym.sym, e.key.keysym.scancode, e.key.keysym.mod);
          // Ctrl with "=" or "-" is a command: the "=" or "-" it also types must not zoom again.
          // So is Alt with a key: whatever it types goes too.
          dropTypedText = text.size() == 2 && (((unsigned char)text[0] == 0xFF && (text[1] == 0x0D || text[1] == 0x0C)) ||
                                               (unsigned char)text[0] == 0xFE);
          pushKey(std::move(text), keyRepeats);
        }
        break;
      case SDL_TEXTINPUT:
        if (dropTypedText) {
          dropTypedText = false;
          break;
        }
        for (std::string& t : keyTextsForTypedText(e.text.text)) pushKey(std::move(t), keyRepeats);
        break;
      case SDL_MOUSEMOTION: {
        int x = e.motion.x, y = e.motion.y;
        keepInside(x, y);
        pushEvent(EventKind::MouseMove, x, y);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Every press counts, double clicks included, so a quick second dab still draws.
        const int code = buttonCode(e.button.button);
        if (!code) break;
        // The press carries its own position: over a see-through pixel no move reached us.
        int x = nativeButtonKnown ? nativeButtonX : e.button.x, y = nativeButtonKnown ? nativeButtonY : e.button.y;
        nativeButtonKnown = false;
        keepInside(x, y);
        pushEvent(e.type == SDL_MOUSEBUTTONDOWN ? EventKind::ButtonDown : EventKind::ButtonUp, code, 1, x, y);
        break;
      }
      default: break;
    }
  }

  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) queue(e);
  }

  void sendShape(const KeyMask& from) {
    setWindowShape(shape, shapeRectangles(from));
    maskSent = true;
    ++shapeUpdates;
  }
};

SdlBackend::SdlBackend() : state_(std::make_unique<State>()) {
  // Without "0" SDL swaps the window for an OpenGL one behind our back at the first surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Under a window manager the click that focuses the window would otherwise be dropped.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const std::string driverAsked = asked ? asked : "";
  if (!chooseVideoDriver(driverAsked, state_->error)) return;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    state_->error = displayFault(SDL_GetError());
    state_->noDisplay = true;
    return;
  }
  // The window system's own events, for the true position of button presses.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) keepGoingOnX11Errors();
  state_->ok = true;
}

SdlBackend::~SdlBackend() {
  if (!state_->ok) return;
  state_->closeWindow();
  SDL_Quit();
}

bool SdlBackend::ok() const { return state_->ok; }
std::string SdlBackend::error() const { return state_->error; }
bool SdlBackend::noDisplay() const { return state_->noDisplay; }
int SdlBackend::shapeUpdates() const { return state_->shapeUpdates; }
bool SdlBackend::shapeAvailable() const { return state_->shape.available; }

bool SdlBackend::openWindow(int width, int height, bool shaped, bool onTop) {
  State& s = *state_;
  if (!s.ok || width <= 0 || height <= 0) return false;
  s.closeWindow();
  Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN;
  if (onTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  s.window = SDL_CreateWindow("rotopix", 0, 0, width, height, flags);
  if (!s.window) {
    s.error = SDL_GetError();
    std::fprintf(stderr, "rotopix: SDL could not make the window (%s driver): %s\n", SDL_GetCurrentVideoDriver(),
                 s.error.c_str());
    return false;
  }
  s.wantShape = shaped;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  const bool x11 = SDL_GetWindowWMInfo(s.window, &info) && info.subsystem == SDL_SYSWM_X11;
  if (x11) s.frame.open(info.info.x11.display, info.info.x11.window, width, height);
  if (shaped) {
    if (x11) initWindowShape(s.shape, info.info.x11.display, info.info.x11.window);
    if (s.shape.available) {
      // Nothing shows until the first frame is presented.
      setWindowShape(s.shape, {});
    } else if (!s.shapeWarned) {
      std::fprintf(stderr,
                   "rotopix: this display cannot make see-through windows (no X Shape extension); "
                   "using an ordinary borderless window\n");
      s.shapeWarned = true;
    }
  }
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(s.window);
  // Displays that tell no rate (a virtual server) are paced as the common 60 Hz.
  int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  if (hz <= 0) hz = 60;
  s.presentInterval = 1000000 / hz;
  SDL_StartTextInput();
  SDL_RaiseWindow(s.window);
  if (s.frame.image() || SDL_GetWindowSurface(s.window)) return true;
  s.error = SDL_GetError();
  std::fprintf(stderr, "rotopix: SDL gave the window no surface to draw in (%s driver): %s\n",
               SDL_GetCurrentVideoDriver(), s.error.c_str());
  return false;
}

Image* SdlBackend::lendScreen(int width, int height) {
  Image* frame = state_->frame.image();
  return frame && frame->width == width && frame->height == height ? frame : nullptr;
}

void SdlBackend::moveWindow(int x, int y) {
  if (state_->window) SDL_SetWindowPosition(state_->window, x, y);
}

void SdlBackend::present(const Image& frame, bool keyAreaMayHaveChanged) {
  State& s = *state_;
  if (!s.window || !frame.pixels) return;
  SDL_Surface* surface = SDL_GetWindowSurface(s.window);
  if (!surface) return;
  const bool watchShape = s.shape.available && (keyAreaMayHaveChanged || !s.maskSent);
  bool shapeChanged = false;

  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const bool fits = surface->w >= frame.width && surface->h >= frame.height;
  if (fits && bgrxLayout(surface->format->format)) {
    if (watchShape) {
      shapeChanged = copyFrameUpdatingMask(frame, surface->pixels, surface->pitch, s.mask);
    } else {
      for (int y = 0; y < frame.height; ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + intptr_t(y) * surface->pitch, frame.row(y),
                    size_t(frame.width) * 4);
    }
  } else {
    const int w = std::min(surface->w, frame.width), h = std::min(surface->h, frame.height);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, frame.pixels, frame.pitch, surface->format->format,
                      surface->pixels, surface->pitch);
    if (watchShape) shapeChanged = updateKeyMask(frame, s.mask);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

  if (watchShape && (shapeChanged || !s.maskSent)) s.sendShape(s.mask);
  SDL_UpdateWindowSurface(s.window);
  s.framePresented = fits;
}

void SdlBackend::presentRects(const Image& frame, const Damage& damage) {
  State& s = *state_;
  if (!s.window || !frame.pixels) return;
  SDL_Surface* surface = SDL_GetWindowSurface(s.window);
  if (!surface) return;
  if (surface->w < frame.width || surface->h < frame.height || !s.framePresented) {
    // A new surface holds nothing yet, and a frame it cannot hold goes the slow way.
    present(frame, true);
    return;
  }
  Damage rects = damage;
  rects.clipTo(frame.width, frame.height);
  if (rects.empty()) return;
  bool shapeChanged = false;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  if (bgrxLayout(surface->format->format)) {
    if (s.shape.available) {
      shapeChanged = copyRectsUpdatingMask(frame, rects, surface->pixels, surface->pitch, s.mask);
    } else {
      for (const DamageRect& r : rects.rects)
        for (int y = r.y0; y < r.y1; ++y)
          std::memcpy(static_cast<uint8_t*>(surface->pixels) + intptr_t(y) * surface->pitch + intptr_t(r.x0) * 4,
                      frame.row(y) + r.x0, size_t(r.x1 - r.x0) * 4);
    }
  } else {
    for (const DamageRect& r : rects.rects)
      SDL_ConvertPixels(r.x1 - r.x0, r.y1 - r.y0, SDL_PIXELFORMAT_ARGB8888, frame.row(r.y0) + r.x0, frame.pitch,
                        surface->format->format,
                        static_cast<uint8_t*>(surface->pixels) + intptr_t(r.y0) * surface->pitch +
                            intptr_t(r.x0) * surface->format->BytesPerPixel,
                        surface->pitch);
    if (s.shape.available) shapeChanged = updateKeyMaskInRects(frame, rects, s.mask);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (shapeChanged) s.sendShape(s.mask);
  std::vector<SDL_Rect> sdlRects;
  for (const DamageRect& r : rects.rects) sdlRects.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
  SDL_UpdateWindowSurfaceRects(s.window, sdlRects.data(), int(sdlRects.size()));
}

void SdlBackend::presentLent(const Damage& damage, const KeyMask* shape) {
  State& s = *state_;
  if (!s.window || !s.frame.image()) return;
  if (shape && s.shape.available) s.sendShape(*shape);
  // A window that never showed the frame shows it whole.
  if (s.frameShown) {
    s.frame.show(damage);
  } else {
    s.frame.showAll();
    s.frameShown = true;
  }
}

InputQueue& SdlBackend::pendingInput() {
  state_->pump();
  return *state_;
}

bool SdlBackend::keyHeld(int scancode) {
  State& s = *state_;
  if (!s.ok) return false;
  s.pump();
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  for (SDL_Scancode code : sdlScancodesForSet1(scancode))
    if (code < count && keys[code]) return true;
  return false;
}

void SdlBackend::sleep(int milliseconds) {
  if (!state_->ok) return;
  if (milliseconds > 0) SDL_Delay(Uint32(milliseconds));
  state_->pump();
}

void SdlBackend::sleepUntilKey(int milliseconds) {
  State& s = *state_;
  if (!s.ok) return;
  const Uint64 deadline = SDL_GetTicks64() + Uint64(std::max(milliseconds, 0));
  for (;;) {
    s.pump();
    if (s.keyCount() > 0) return;
    const Uint64 now = SDL_GetTicks64();
    if (now >= deadline) return;
    SDL_WaitEventTimeout(nullptr, int(deadline - now));
  }
}

bool SdlBackend::waitForInput(int milliseconds, intptr_t alsoWakeOn) {
  State& s = *state_;
  if (!s.ok) return false;
  const Uint64 deadline = SDL_GetTicks64() + Uint64(std::max(milliseconds, 0));
  Display* display = nullptr;
  if (s.window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(s.window, &info) && info.subsystem == SDL_SYSWM_X11) display = info.info.x11.display;
  }
  for (;;) {
    s.pump();
    if (!s.empty()) return true;
    const Uint64 now = SDL_GetTicks64();
    if (now >= deadline) return false;
    const int left = int(deadline - now);
    if (!display) {
      SDL_WaitEventTimeout(nullptr, left);
      continue;
    }
    // Asleep on both connections: our window's and the one that reports the player's changes.
    if (XPending(display)) continue;
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {int(alsoWakeOn), POLLIN, 0}};
    const int ready = poll(fds, alsoWakeOn >= 0 ? 2 : 1, left);
    if (ready > 0 && alsoWakeOn >= 0 && (fds[1].revents & POLLIN)) return true;
  }
}

bool SdlBackend::inputWaiting() {
  State& s = *state_;
  if (!s.ok) return false;
  s.pump();
  return !s.empty();
}

bool SdlBackend::anyKeyHeld() {
  State& s = *state_;
  if (!s.ok) return false;
  s.pump();
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  for (int i = 0; i < count; ++i)
    if (keys[i]) return true;
  return false;
}

int SdlBackend::presentIntervalMicros() { return state_->window ? state_->presentInterval : 0; }

uintptr_t SdlBackend::nativeHandle() {
  State& s = *state_;
  if (!s.window) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(s.window, &info)) return 0;
  if (info.subsystem == SDL_SYSWM_X11) return uintptr_t(info.info.x11.window);
  return 0;
}

void SdlBackend::takeFocus() {
  if (!state_->window) return;
  SDL_RaiseWindow(state_->window);
  SDL_SetWindowInputFocus(state_->window);
}

void SdlBackend::terminate(int status) {
  std::fflush(stdout);
  if (state_->ok) {
    state_->closeWindow();
    SDL_Quit();
    state_->ok = false;
  }
  std::exit(status);
}
