#pragma once
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// In a child before exec: its chatter would clutter the test output.
inline void quiet() {
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, 1);
    dup2(null, 2);
  }
}

// A private Xvfb on a display number it picks itself, stopped when this goes away.
// DISPLAY points at it while it runs, which is where X11Desktop connects.
class XServer {
 public:
  explicit XServer(std::vector<std::string> extraArguments = {}) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
      problem = "Xvfb is not installed (package xvfb)";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                                       "-nolisten", "tcp", "-noreset"};
      args.insert(args.end(), extraArguments.begin(), extraArguments.end());
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      quiet();
      execv("/usr/bin/Xvfb", argv.data());
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      problem = "Xvfb did not start";
      return;
    }
    name = ":" + number;
    previousDisplay_ = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    setenv("DISPLAY", name.c_str(), 1);
    display = XOpenDisplay(name.c_str());
    if (!display) problem = "cannot connect to " + name;
  }
  ~XServer() {
    stopWindowManager();
    if (display) XCloseDisplay(display);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (!name.empty()) setenv("DISPLAY", previousDisplay_.c_str(), 1);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ok() const { return display != nullptr; }

  // Starts openbox and waits until it has announced itself on the root.
  bool startWindowManager() {
    if (access("/usr/bin/openbox", X_OK) != 0) {
      problem = "openbox is not installed (package openbox)";
      return false;
    }
    wmPid_ = fork();
    if (wmPid_ == 0) {
      quiet();
      execl("/usr/bin/openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The check window comes early in openbox's start; the client list only once it manages windows.
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    for (int i = 0; i < 3000; ++i) {  // up to 30 s on a loaded machine
      Atom type = None;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      XGetWindowProperty(display, DefaultRootWindow(display), clientList, 0, 1, False, AnyPropertyType, &type, &format,
                         &count, &after, &data);
      if (data) XFree(data);
      if (type != None) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    problem = "openbox did not start";
    return false;
  }
  void stopWindowManager() {
    if (wmPid_ > 0) {
      kill(wmPid_, SIGTERM);
      waitpid(wmPid_, nullptr, 0);
      wmPid_ = 0;
    }
  }

  std::string name;
  std::string problem;
  Display* display = nullptr;

 private:
  pid_t pid_ = 0;
  pid_t wmPid_ = 0;
  std::string previousDisplay_;
};

// Waits (up to ten seconds: a loaded machine is slow) until `done` holds, pumping the test client's events.
template <typename Condition>
bool waitFor(Display* display, Condition done) {
  for (int i = 0; i < 1000; ++i) {
    XSync(display, False);
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
    }
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

inline bool viewable(Display* display, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable;
}

// A top-level window of the test client, mapped and waited for.
inline Window makeWindow(Display* display, int x, int y, int width, int height, const std::string& netTitle,
                         const std::string& wmName = {}, bool overrideRedirect = false, bool map = true) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = overrideRedirect;
  attributes.background_pixmap = None;
  Window w = XCreateWindow(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height), 0,
                           CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixmap, &attributes);
  if (!netTitle.empty())
    XChangeProperty(display, w, XInternAtom(display, "_NET_WM_NAME", False), XInternAtom(display, "UTF8_STRING", False),
                    8, PropModeReplace, reinterpret_cast<const unsigned char*>(netTitle.data()), int(netTitle.size()));
  if (!wmName.empty())
    XChangeProperty(display, w, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(wmName.data()), int(wmName.size()));
  // Program-given position, so a window manager keeps it where the test put it.
  XSizeHints hints{};
  hints.flags = PPosition | USPosition;
  hints.x = x;
  hints.y = y;
  XSetWMNormalHints(display, w, &hints);
  // A manager that is still starting can drop a map request: ask again until it is shown.
  for (int attempt = 0; map && attempt < 20 && !viewable(display, w); ++attempt) {
    XMapWindow(display, w);
    for (int i = 0; i < 20 && !viewable(display, w); ++i) {
      XSync(display, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return w;
}

// Paints the window with pixel (x, y) = 0xFF000000 | (y << 12) | x.
inline void paintCoordinates(Display* display, Window w, int width, int height) {
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = uint32_t(y << 12) | uint32_t(x);
  XImage* image = XCreateImage(display, DefaultVisual(display, DefaultScreen(display)), 24, ZPixmap, 0,
                               reinterpret_cast<char*>(pixels.data()), unsigned(width), unsigned(height), 32, 0);
  GC gc = XCreateGC(display, w, 0, nullptr);
  XPutImage(display, w, gc, image, 0, 0, 0, 0, unsigned(width), unsigned(height));
  XFreeGC(display, gc);
  image->data = nullptr;
  XDestroyImage(image);
  XSync(display, False);
}

inline void paintSolid(Display* display, Window w, int width, int height, unsigned long colour) {
  GC gc = XCreateGC(display, w, 0, nullptr);
  XSetForeground(display, gc, colour);
  XFillRectangle(display, w, gc, 0, 0, unsigned(width), unsigned(height));
  XFreeGC(display, gc);
  XSync(display, False);
}
