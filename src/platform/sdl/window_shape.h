#pragma once
#include <vector>
#include "platform/key_mask.h"

// The X Shape extension on one X window. Kept apart so X headers stay out of the rest.
struct WindowShape {
  void* display = nullptr;  // Display*
  unsigned long window = 0;
  bool available = false;
};

// Looks up the extension on the window's display; false when it is missing.
bool initWindowShape(WindowShape& shape, void* display, unsigned long window);
// Makes exactly the given rectangles opaque (and clickable); everything else see-through.
void setWindowShape(const WindowShape& shape, const std::vector<ShapeRect>& rects);
