#include "editor/whole_zoom.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "editor/canvas_mapping.h"

float nextWholeZoom(float zoom, int direction) {
  if (!std::isfinite(zoom)) return 1.0f;
  if (direction > 0) {
    for (int32_t z : kWholeZooms)
      if (float(z) > zoom) return float(z);
  } else {
    for (int i = int(std::size(kWholeZooms)) - 1; i >= 0; --i)
      if (float(kWholeZooms[i]) < zoom) return float(kWholeZooms[i]);
  }
  return zoom;
}

void zoomAbout(Document& d, float zoom, int32_t px, int32_t py, int32_t pw, int32_t ph) {
  if (!zoomUsable(zoom)) return;
  if (!zoomUsable(d.zoom)) {
    d.zoom = zoom;
    return;
  }
  const PanelPoint before = documentPixelAt(d, px, py, pw, ph);
  d.zoom = zoom;
  // The pan is whole document pixels, and moving it by one moves the pixel under the point
  // by one: the pan that maps the point to the same pixel is found directly, then checked
  // against the rounding of the mapping itself.
  d.panX = 0;
  d.panY = 0;
  const PanelPoint unpanned = documentPixelAt(d, px, py, pw, ph);
  d.panX = unpanned.x - before.x;
  d.panY = unpanned.y - before.y;
  for (int tries = 0; tries < 2; ++tries) {
    const PanelPoint now = documentPixelAt(d, px, py, pw, ph);
    d.panX += now.x - before.x;
    d.panY += now.y - before.y;
  }
}

void fitZoom(Document& d, int32_t pw, int32_t ph) {
  // The largest whole number that fits, listed or not.
  int32_t best = 1;
  if (d.width > 0 && d.height > 0) {
    const int32_t most = int32_t(std::min<int64_t>(pw / d.width, ph / d.height));
    best = std::clamp(most, 1, kWholeZooms[std::size(kWholeZooms) - 1]);
  }
  d.zoom = float(best);
  d.panX = 0;
  d.panY = 0;
}
