#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include "platform/desktop.h"

// Plain windows and a bare copy on the X display of $DISPLAY, for benchmarks that must not
// see X headers (they clash with the program's own names). Not used by the program.
class X11Scene {
 public:
  X11Scene();
  ~X11Scene();
  bool ok() const;

  // A mapped top-level window with the title, filled with a pattern (or one colour when pattern is false).
  WindowId addWindow(const std::string& title, int x, int y, int width, int height, bool pattern,
                     uint32_t colour = 0xFF00FF00);
  // Paints the window's width x height with another pattern of the seed, as a playing video does.
  void repaint(WindowId window, int width, int height, uint32_t seed);
  // Prepares a bare MIT-SHM copy of width x height of the window; copyBare then copies it.
  bool prepareBareCopy(WindowId window, int width, int height);
  bool copyBare();
  uint32_t firstBarePixel() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};
