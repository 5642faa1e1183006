#pragma once
#include "platform/image.h"

// What a copied video pixel becomes when it is the key colour: one step darker in red, so it
// shows as itself instead of as a see-through hole that clicks fall through.
constexpr uint32_t kKeyColourStandIn = 0x00FE00FF;

// Replaces every key-colour pixel (alpha ignored) with the stand-in, keeping its alpha.
void keepOffKeyColour(Image& image);
