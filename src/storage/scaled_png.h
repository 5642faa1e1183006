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

// Writes each picture enlarged to its path (replacing nothing: the caller renames them in),
// encoding on all cores. `progress` is called on the calling thread after each file with the
// number done so far. False, with `failedPath` set and every file written removed, when one
// cannot be encoded or written.
struct ScaledPicture {
  const Image* picture = nullptr;
  std::string path;
};
bool writeScaledPngs(const std::vector<ScaledPicture>& pictures, int factor,
                     const std::function<void(int done, int total)>& progress, std::string* failedPath);
