#pragma once
#include <cstdint>
#include "document/document.h"

// Zooms at which every document pixel covers the same whole number of screen pixels.
inline constexpr int32_t kWholeZooms[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};

// The next whole zoom above (direction 1) or below (-1) `zoom`; `zoom` itself when there is
// none that way.
float nextWholeZoom(float zoom, int direction);

// Sets the zoom, moving the pan so that the document pixel under the panel-local point
// (px, py) of a pw x ph canvas panel is still under it.
void zoomAbout(Document& document, float zoom, int32_t px, int32_t py, int32_t pw, int32_t ph);

// The largest whole zoom (1 to 32, listed or not) at which the whole document fits a pw x ph panel, at
// least 1, with the document centred.
void fitZoom(Document& document, int32_t pw, int32_t ph);
