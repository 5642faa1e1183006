#pragma once

// Under X11, a protocol error on any of the program's connections (a window that went away
// between a request and its handling, say) is written to stderr and the program goes on.
// Xlib's own handler would end the process, and with it the user's unsaved drawing.
void keepGoingOnX11Errors();
// How many errors the handler has taken since the program started.
int x11ErrorsTaken();

// While in scope, errors are counted and not written out: for a request expected to fail
// on some displays. The scope must end with a round trip (XSync) for its errors to arrive.
class QuietX11Errors {
 public:
  QuietX11Errors();
  ~QuietX11Errors();
  QuietX11Errors(const QuietX11Errors&) = delete;
  QuietX11Errors& operator=(const QuietX11Errors&) = delete;
  int taken() const;

 private:
  int before_;
  void* previous_;
};
