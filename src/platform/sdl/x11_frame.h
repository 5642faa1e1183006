#pragma once
#include <memory>
#include <vector>
#include "platform/damage.h"
#include "platform/image.h"

// The window's pixels in memory shared with the X server: the program draws its frame
// there and tells the server which rectangles to show, so presenting copies nothing on our
// side. Kept apart so X headers stay out of the rest.
class X11Frame {
 public:
  X11Frame();
  ~X11Frame();
  X11Frame(const X11Frame&) = delete;
  X11Frame& operator=(const X11Frame&) = delete;

  // False, holding nothing, when the display cannot share memory with us (a remote one, no
  // MIT-SHM) or its pixels are not laid out as ours (bytes blue, green, red, unused).
  bool open(void* display, unsigned long window, int width, int height);
  void close();
  Image* image();  // nullptr when not open
  // Shows the rectangles (clipped to the frame) and waits until the server has read them,
  // so drawing may go on at once.
  void show(const Damage& rects);
  void showAll();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
