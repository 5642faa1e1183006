/*
 * Shows a 32-bit framebuffer in a borderless window and turns the thread's window messages into
 * queued input. Frames are copied into a DIB section, which is then blitted to the window, at once
 * or through WM_PAINT. The window procedures share State with this class and fill its queue and
 * held-key table while messages are dispatched, so the input queries pump before they look. A
 * window opens only after a successful construction, and each opening replaces window and DIB
 * together.
 */
#include "platform/win32/win32_backend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32/win32_backend_state.h"
#include "platform/win32/win32_foreground.h"

// After <windows.h> (through the state header): mmsystem.h needs its types.
#include <mmsystem.h>

namespace {

constexpr const char* kWindowClass = "rotopix";

bool registerWindowClass(HINSTANCE instance) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  // The class stays registered when a backend object goes, so a later one finds it here;
  // registering the same name twice would fail.
  if (GetClassInfoExA(instance, kWindowClass, &existing)) return true;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = rotopixWindowProc;  // no CS_DBLCLKS: every press counts as a press
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kWindowClass;
  return RegisterClassExA(&wc) != 0;
}

// Pixels of the framebuffer are the pixels of the window, not of a 96-dpi guess at it.
void becomeDpiAware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  // Looked up at run time: a program linked to this function would not start on a Windows that
  // lacks it. The older call below takes over there.
  HMODULE user32 = GetModuleHandleA("user32.dll");
  auto setContext = user32 ? reinterpret_cast<SetContext>(
                                 reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")))
                           : nullptr;
  // Per-monitor aware (version 2): the context handle is -4.
  if (setContext && setContext(reinterpret_cast<HANDLE>(intptr_t(-4)))) return;
  SetProcessDPIAware();
}

std::string lastErrorText(const char* what) {
  return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

// GDI does not delete a bitmap that is still selected into a DC, so the original goes back first.
// The cleared fields let this run twice and make paint and present do nothing.
void Win32Backend::State::releaseDib() {
  if (memoryDC) {
    if (oldBitmap) SelectObject(memoryDC, oldBitmap);
    DeleteDC(memoryDC);
  }
  if (dib) DeleteObject(dib);
  memoryDC = nullptr;
  dib = nullptr;
  oldBitmap = nullptr;
  dibPixels = nullptr;
}

// Either everything is made or all handles end up null. The pixels belong to the DIB section and
// go with it. Rows of 32-bit pixels need no padding, so pixel (x, y) is dibPixels[y * w + x].
bool Win32Backend::State::makeDib(int w, int h) {
  releaseDib();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top row first, as in an Image
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib || !bits) {
    releaseDib();
    return false;
  }
  memoryDC = CreateCompatibleDC(nullptr);
  if (!memoryDC) {
    releaseDib();
    return false;
  }
  oldBitmap = SelectObject(memoryDC, dib);
  dibPixels = static_cast<uint32_t*>(bits);
  // See-through until the first frame arrives.
  std::fill(dibPixels, dibPixels + size_t(w) * size_t(h), kKeyColour);
  return true;
}

// Blits the whole picture each time; under WM_PAINT the DC from BeginPaint clips that to the area
// needing paint.
void Win32Backend::State::paint(HDC target) {
  if (memoryDC && target) BitBlt(target, 0, 0, width, height, memoryDC, 0, 0, SRCCOPY);
}

// DestroyWindow calls the window procedures before it returns, so previousProc is cleared only
// afterwards. The held keys are forgotten because their releases can no longer reach a destroyed
// window.
void Win32Backend::State::closeWindow() {
  if (window) {
    if (GetCapture() == window) ReleaseCapture();
    DestroyWindow(window);
  }
  window = nullptr;
  previousProc = nullptr;
  releaseDib();
  held.fill(false);
}

// Empties the queue without waiting. It must run on the thread that made the window, since Windows
// queues messages per thread; WM_QUIT becomes a Close event and the loop goes on.
void Win32Backend::State::pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      pushEvent(EventKind::Close, 0);
      continue;
    }
    TranslateMessage(&msg);  // makes the WM_CHAR of each typed key
    DispatchMessageA(&msg);
  }
}

Win32Backend::Win32Backend() : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.instance = GetModuleHandleA(nullptr);
  becomeDpiAware();
  // The main loop sleeps 1 ms a pass; the default 15.6 ms tick would make that 16.
  s.timerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
  if (!registerWindowClass(s.instance)) {
    s.error = lastErrorText("RegisterClassEx");
    return;
  }
  s.ok = true;
}

Win32Backend::~Win32Backend() {
  state_->closeWindow();
  if (state_->timerPeriodSet) timeEndPeriod(1);
}

bool Win32Backend::ok() const { return state_->ok; }
std::string Win32Backend::error() const { return state_->error; }

bool Win32Backend::openWindow(int width, int height, bool shaped, bool onTop) {
  State& s = *state_;
  if (!s.ok || width <= 0 || height <= 0) return false;
  // Each opening makes a new window; the old one and its procedure go.
  s.closeWindow();
  s.width = width;
  s.height = height;
  if (!s.makeDib(width, height)) {
    s.error = lastErrorText("CreateDIBSection");
    return false;
  }
  DWORD exStyle = 0;
  if (shaped) exStyle |= WS_EX_LAYERED;
  if (onTop) exStyle |= WS_EX_TOPMOST;
  // The last argument hands State to rotopixWindowProc, which stores it at WM_NCCREATE, so
  // messages sent during creation already find it. The DIB is made before this for the same
  // reason.
  s.window = CreateWindowExA(exStyle, kWindowClass, "rotopix", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                             s.instance, &s);
  if (!s.window) {
    s.error = lastErrorText("CreateWindowEx");
    s.releaseDib();
    return false;
  }
  // A layered window stays invisible until its attributes are set. With LWA_COLORKEY alone the
  // alpha argument of 0 has no effect.
  if (shaped) SetLayeredWindowAttributes(s.window, RGB(255, 0, 255), 0, LWA_COLORKEY);
  // Our procedure goes in front of the window's own: it turns the pen gestures off.
  s.previousProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(s.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&gestureWindowProc)));
  ShowWindow(s.window, SW_SHOW);
  UpdateWindow(s.window);
  bringWindowForward(s.window);
  SetFocus(s.window);
  s.pump();
  return true;
}

void Win32Backend::moveWindow(int x, int y) {
  State& s = *state_;
  if (s.window) SetWindowPos(s.window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Backend::present(const Image& frame, bool keyAreaMayHaveChanged) {
  // The colour key does the see-through area: nothing to compute here.
  (void)keyAreaMayHaveChanged;
  State& s = *state_;
  if (!s.window || !s.dibPixels || !frame.pixels) return;
  // Only the part both sizes share is copied: a 640x480 frame in an 800x600 window leaves the
  // right 160 columns and bottom 120 rows as they were.
  const int w = std::min(frame.width, s.width), h = std::min(frame.height, s.height);
  for (int y = 0; y < h; ++y) std::memcpy(s.dibPixels + size_t(y) * size_t(s.width), frame.row(y), size_t(w) * 4);
  HDC dc = GetDC(s.window);
  s.paint(dc);
  ReleaseDC(s.window, dc);
  // Painted already; a pending WM_PAINT would only paint the same again.
  ValidateRect(s.window, nullptr);
}

void Win32Backend::presentRects(const Image& frame, const Damage& damage) {
  State& s = *state_;
  if (!s.window || !s.dibPixels || !frame.pixels) return;
  Damage rects = damage;
  rects.clipTo(std::min(frame.width, s.width), std::min(frame.height, s.height));
  for (const DamageRect& r : rects.rects) {
    for (int y = r.y0; y < r.y1; ++y)
      std::memcpy(s.dibPixels + size_t(y) * size_t(s.width) + size_t(r.x0), frame.row(y) + r.x0,
                  size_t(r.x1 - r.x0) * 4);
    const RECT area{r.x0, r.y0, r.x1, r.y1};
    // The rectangles gather in the window's update region, and UpdateWindow below sends one
    // WM_PAINT for them, past the message queue.
    InvalidateRect(s.window, &area, FALSE);
  }
  // The paint is clipped to the invalidated rectangles.
  if (!rects.empty()) UpdateWindow(s.window);
}

InputQueue& Win32Backend::pendingInput() {
  state_->pump();
  return *state_;
}

// Answers for a key and its extended twin together: 0x1D looks at slots 29 and 285, so either Ctrl
// counts. The range check keeps both indexes inside the 512 slots.
bool Win32Backend::keyHeld(int scancode) {
  State& s = *state_;
  if (scancode <= 0 || scancode >= 256) return false;
  s.pump();
  return s.held[size_t(scancode)] || s.held[size_t(scancode) + 256];
}

void Win32Backend::sleep(int milliseconds) {
  State& s = *state_;
  // Messages are still handled while sleeping (the window keeps painting and answering),
  // but a key press does not end the sleep.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
  for (;;) {
    s.pump();
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The cast drops fractions, so less than a millisecond left counts as done instead of looping
    // on waits of zero.
    if (left.count() <= 0) return;
    // This wakes for input that arrived since the queue was last looked at, so the pump has to
    // empty the queue before each wait.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left.count()), QS_ALLINPUT);
  }
}

void Win32Backend::sleepUntilKey(int milliseconds) {
  State& s = *state_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
  for (;;) {
    s.pump();
    if (s.keyCount() > 0) return;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left.count()), QS_ALLINPUT);
  }
}

// The second argument is ignored: messages or the deadline end the wait. With zero or negative
// milliseconds it pumps once and answers immediately.
bool Win32Backend::waitForInput(int milliseconds, intptr_t) {
  State& s = *state_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
  for (;;) {
    s.pump();
    if (!s.empty()) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left.count()), QS_ALLINPUT);
  }
}

bool Win32Backend::inputWaiting() {
  State& s = *state_;
  s.pump();
  return !s.empty();
}

bool Win32Backend::anyKeyHeld() {
  State& s = *state_;
  s.pump();
  for (bool down : s.held)
    if (down) return true;
  return false;
}

int Win32Backend::presentIntervalMicros() {
  State& s = *state_;
  if (!s.window) return 0;
  HDC dc = GetDC(s.window);
  int hz = dc ? GetDeviceCaps(dc, VREFRESH) : 0;
  if (dc) ReleaseDC(s.window, dc);
  // 0 and 1 mean the hardware's default rate.
  if (hz <= 1) hz = 60;
  // Rounded down to whole microseconds: 60 Hz gives 16666.
  return 1000000 / hz;
}

uintptr_t Win32Backend::nativeHandle() { return reinterpret_cast<uintptr_t>(state_->window); }

void Win32Backend::takeFocus() {
  State& s = *state_;
  if (!s.window) return;
  ShowWindow(s.window, SW_SHOW);
  bringWindowForward(s.window);
  SetFocus(s.window);
}

// std::exit does not destroy objects on the stack, so the window and timer period are undone here.
// Clearing timerPeriodSet keeps a destructor that does still run from ending the period twice.
void Win32Backend::terminate(int status) {
  std::fflush(stdout);
  state_->closeWindow();
  if (state_->timerPeriodSet) timeEndPeriod(1);
  state_->timerPeriodSet = false;
  std::exit(status);
}
