#pragma once
#include <cstdint>
#include "document/document.h"

// Geometry between the canvas panel and the document: which document pixel lies under a
// panel position, and where the zoomed pictures are centred.

struct PanelPoint {
  int32_t x = 0, y = 0;
};

// A zoom the canvas can divide by: above 0 and finite. At any other zoom nothing visible is
// drawn and the mouse stands on no document pixel, so no tool may act.
bool zoomUsable(float zoom);

// Nearest integer, halves to even; NaN gives 0 and values far beyond any document are pulled
// in so that differences and products of two stay exact.
int32_t nearestEven(double value);

// The document pixel under the panel-local position (px, py) of a pw x ph canvas panel.
// Meaningful only when zoomUsable(document.zoom).
PanelPoint documentPixelAt(const Document& document, int32_t px, int32_t py, int32_t pw, int32_t ph);

// The panel pixel on which the view's and the reference's centres land.
PanelPoint viewCentre(const Document& document, int32_t pw, int32_t ph);

// Moves the pan by a mouse movement of (dx, dy) panel pixels, in whole document pixels.
void panBy(Document& document, int32_t dx, int32_t dy);
