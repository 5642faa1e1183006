#pragma once
#include <cstdint>
#include "platform/image.h"

constexpr uint32_t kSelectionTint = 0x645A5AFF;    // translucent blue over selected pixels
constexpr uint32_t kSelectionBorder = 0xFF0000FF;  // opaque blue just outside the selection

// Rewrites `outline` from `mask`: selected pixels tinted (or clear when not `tinted`),
// unselected ones clear, except those with a selected edge neighbour inside the mask,
// which form the border. Only exact kSelected and kUnselected count; any other mask value
// is treated like a selected pixel for its own colour and never makes a border.
void updateSelectionOutline(const Image* mask, Image* outline, bool tinted);
