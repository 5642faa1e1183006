#include "editor/canvas_mapping.h"

#include <cmath>

namespace {
// Far beyond any panel or document, small enough that sums and squares stay exact.
constexpr double kCoordinateLimit = double(1 << 24);

// Where the pointer's hot spot falls on the magnified pixels; x and y differ on purpose.
constexpr double kOffsetX = 1.6;
constexpr double kOffsetY = 1.0;
}  // namespace

bool zoomUsable(float zoom) { return zoom > 0.0f && std::isfinite(zoom); }

int32_t nearestEven(double value) {
  if (std::isnan(value)) return 0;
  if (value > kCoordinateLimit) value = kCoordinateLimit;
  if (value < -kCoordinateLimit) value = -kCoordinateLimit;
  return static_cast<int32_t>(std::nearbyint(value));  // default rounding: halves to even
}

PanelPoint documentPixelAt(const Document& document, int32_t px, int32_t py, int32_t pw, int32_t ph) {
  const double zoom = document.zoom;
  const double x = ((px - pw / 2.0) - document.panX * zoom) / zoom + document.width / 2.0 - kOffsetX;
  const double y = ((py - ph / 2.0) - document.panY * zoom) / zoom + document.height / 2.0 - kOffsetY;
  return {nearestEven(x), nearestEven(y)};
}

PanelPoint viewCentre(const Document& document, int32_t pw, int32_t ph) {
  const double zoom = document.zoom;
  return {nearestEven(pw / 2.0 + document.panX * zoom), nearestEven(ph / 2.0 + document.panY * zoom)};
}

void panBy(Document& document, int32_t dx, int32_t dy) {
  const double zoom = document.zoom;
  document.panX = nearestEven(document.panX + dx / zoom);
  document.panY = nearestEven(document.panY + dy / zoom);
}
