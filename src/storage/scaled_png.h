#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/image.h"

// A picture enlarged `factor` times by nearest neighbour, encoded as an 8-bit RGBA PNG
// straight from the picture's rows: no enlarged picture is ever made, so its size is bounded
// only by the PNG limits, not by the picture limit. Of each block of `factor` equal rows only
// the first is filtered with care (Sub or Up, whichever leaves less); the others take the Up
// filter and are all zero, which is what makes the encode fast and the file small.
bool encodeScaledPng(const Image* picture, int factor, std::vector<unsigned char>& out);

// Encodes each picture enlarged on all cores and hands the PNG to `store` (called from the
// encoding threads, one picture at a time each; it must be safe to call concurrently). `progress`
// is called on the calling thread as pictures are done, with the number done so far. False as
// soon as one cannot be encoded or stored; the pictures not yet begun are then left alone.
bool encodeScaledPngs(const std::vector<const Image*>& pictures, int factor,
                      const std::function<bool(int index, const std::vector<unsigned char>& png)>& store,
                      const std::function<void(int done, int total)>& progress);
