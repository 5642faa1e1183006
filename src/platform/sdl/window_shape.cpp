/*
 * Sets the see-through area of an X window through its bounding region. initWindowShape has to
 * succeed first: it records the display and window that setWindowShape draws on, and until then
 * setWindowShape does nothing. Long lists go out in several requests, the first replacing the old
 * region and the later ones adding to it.
 */
#include "platform/sdl/window_shape.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>

namespace {
// Larger requests corrupt the X stream (measured around 32,000 rectangles).
constexpr size_t kRectsPerRequest = 16000;
}

bool initWindowShape(WindowShape& shape, void* display, unsigned long window) {
  shape = WindowShape{};
  if (!display || !window) return false;
  int eventBase = 0, errorBase = 0;
  if (!XShapeQueryExtension(static_cast<Display*>(display), &eventBase, &errorBase)) return false;
  shape.display = display;
  shape.window = window;
  shape.available = true;
  return true;
}

void setWindowShape(const WindowShape& shape, const std::vector<ShapeRect>& rects) {
  if (!shape.available) return;
  Display* display = static_cast<Display*>(shape.display);
  std::vector<XRectangle> chunk;
  chunk.reserve(std::min(rects.size(), kRectsPerRequest));
  size_t next = 0;
  int op = ShapeSet;
  // The body runs at least once, so an empty list still sends a ShapeSet, which leaves nothing of
  // the window showing. 40,000 rectangles go as 16,000, 16,000 and 8,000.
  do {
    chunk.clear();
    const size_t end = std::min(rects.size(), next + kRectsPerRequest);
    for (; next < end; ++next) {
      const ShapeRect& r = rects[next];
      chunk.push_back({short(r.x), short(r.y), static_cast<unsigned short>(r.width), static_cast<unsigned short>(r.height)});
    }
    // A slice of a YX-banded list (even one cut inside a band) is YX-banded itself.
    XShapeCombineRectangles(display, shape.window, ShapeBounding, 0, 0, chunk.data(), int(chunk.size()), op,
                            YXBanded);
    op = ShapeUnion;
  } while (next < rects.size());
  XFlush(display);
}
