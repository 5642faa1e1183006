/*
 * Computes the padded row width that sizes the capture image.
 */
#include "overlay/overlay_window.h"

// 1270 gives 1280, but 1280 gives 1312.
int32_t rowWidth(int32_t width) { return width - width % 32 + 32; }
