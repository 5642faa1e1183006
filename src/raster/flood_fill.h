#pragma once
#include <cstdint>
#include "platform/image.h"

// Both clamp the start point into the image first, so a point beside it starts at the
// nearest edge pixel. 4-connected; diagonal contact does not connect.

// Paints the area of colour `from` that holds the start point in `to`.
void floodFill(Image* image, int32_t x, int32_t y, uint32_t from, uint32_t to);

// Marks as selected in `mask` (same size as `image`) the area of colour `from` in `image`
// that holds the start point. Adding to a selection: a continuation that lands on a pixel
// already selected stops there, but a run of `from` once entered is selected over its whole
// length; a start on a selected pixel selects nothing.
void floodSelect(const Image* image, int32_t x, int32_t y, uint32_t from, Image* mask);
