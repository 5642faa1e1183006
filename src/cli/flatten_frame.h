#pragma once
#include <vector>

#include "platform/image.h"

// One frame's cells composed into a new Image, in the canvas's order: the highest layer at
// the bottom, layer 0 on top. Each layer goes over what lies beneath with ordinary
// source-over (straight alpha), so an opaque pixel keeps its exact colour and stays fully
// opaque, and a pixel transparent in every layer stays the blank pixel. A layer's opacity
// (0 ... 255, 255 when not given) scales its alpha. With no layers the frame is blank at
// width x height. nullptr when memory is short.
Image* flattenFrame(const std::vector<Image*>& layers, const std::vector<int32_t>& opacities = {}, int width = 0,
                    int height = 0);

// Every pixel enlarged to a factor x factor block (nearest neighbour, alpha included).
// nullptr when the result would be too large or memory is short.
Image* scaleImage(const Image* image, int factor);
