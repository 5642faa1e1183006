#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "storage/byte_sink.h"

// A picture enlarged `factor` times by nearest neighbour, written as an 8-bit RGBA PNG
// straight from the picture's rows into `sink`: neither the enlarged picture nor its filtered
// bytes are ever whole in memory, so any picture the PNG format allows can be written, with
// the same small scratch (a few hundred KB) whatever its size. Of each block of `factor` equal
// rows only the first is filtered with care (Sub, Up or Paeth, whichever leaves less); the
// others take the Up filter and are all zero, which is what makes the encode fast and the file
// small. `peakScratch`, when given, receives the most memory the encode held at once.
bool writeScaledPng(const Image* picture, int factor, const ByteSink& sink, size_t* peakScratch = nullptr);
// The same PNG in memory.
bool encodeScaledPng(const Image* picture, int factor, std::vector<unsigned char>& out);

// Writes each picture enlarged, on all cores: `store` is called from the encoding threads (one
// picture at a time each, so it must be safe to call concurrently) with the picture's index and
// the writer of its PNG, which it runs into wherever the file goes. `progress` is called on the
// calling thread as pictures are done, with the number done so far. False as soon as one
// cannot be written or stored; the pictures not yet begun are then left alone.
bool encodeScaledPngs(const std::vector<const Image*>& pictures, int factor,
                      const std::function<bool(int index, const ByteWriter& png)>& store,
                      const std::function<void(int done, int total)>& progress);
