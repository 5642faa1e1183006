#pragma once
#include <cstdint>
#include "platform/input_state.h"
#include "skeleton/skeleton_module.h"

// Largest rendered frame side accepted from the questions.
constexpr int32_t kMaxRenderSide = 4096;

// Every second frame of the animation, once per skin folder, to
// render/<folder>/<animationName>/frame<n>.bmp with n counting 0, 1, 2, ...
// A width of 0 means 140 x 140. Gives the number of files written.
int renderFrames(SkeletonModule& m, int32_t width, int32_t height);
// Asks "Render width: " (and "Render height: " unless the width is 0), then renders.
void commandRenderFrames(SkeletonModule& m, const InputState& input);
