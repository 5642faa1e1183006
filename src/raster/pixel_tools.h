#pragma once
#include <cstdint>
#include "platform/image.h"

// Marks as selected in `mask` (same size as `image`) every pixel of the colour found at the
// start point (clamped into the image); nothing when the start is already selected.
void selectByColor(const Image* image, int32_t x, int32_t y, Image* mask);

// Every pixel equal to `from` (alpha included) becomes `to`.
void replaceColor(Image* image, uint32_t from, uint32_t to);
