#pragma once
#include "platform/image.h"

// Nearest-neighbour rotation about the source's centre: (x, y) is where the unrotated
// picture's top-left corner would be; a positive angle (radians) turns anticlockwise on the
// screen. Copies opaque pixels only: 0x00000000, 0xFFFF00FF and 0x00FFFFFF are skipped.
void simpleRotate(Image* target, const Image* source, float angle, int x, int y, float scale);
