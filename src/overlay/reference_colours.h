#pragma once
#include "platform/image.h"
#include "platform/picture_pixels.h"

// Replaces every key-colour pixel (alpha ignored) with the stand-in, keeping its alpha.
void keepOffKeyColour(Image& image);
