// The Aseprite-layout reader that imports go through: any bytes give a message or cells of an
// acceptable size, and what was read, written again, reads back the same.
#include "cli/aseprite_file.h"
#include "document/document.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<unsigned char> bytes(data, data + size);
  AsepriteAnimation animation;
  std::string why;
  if (!decodeAseprite(bytes, animation, why)) {
    fuzz::check(!why.empty(), "a refused file gave no reason");
    return 0;
  }
  const int frames = static_cast<int>(animation.cells.size());
  fuzz::check(frames >= 1 && frames <= kMaxFrames, "frames beyond the limits");
  fuzz::check(int64_t(animation.width) * animation.height <= kMaxCellPixels, "cells beyond the limits");
  // Writing big animations again costs the fuzzer more than it finds.
  if (int64_t(animation.width) * animation.height * frames * int64_t(animation.cells[0].size()) > 1 << 16) return 0;
  std::vector<unsigned char> again;
  fuzz::check(encodeAseprite(animation, again), "what was read cannot be written");
  AsepriteAnimation back;
  fuzz::check(decodeAseprite(again, back, why), "a written file does not read back");
  fuzz::check(back.cells.size() == animation.cells.size() && back.cells[0].size() == animation.cells[0].size(),
              "a written file reads back with another grid");
  for (size_t f = 0; f < back.cells.size(); ++f)
    for (size_t l = 0; l < back.cells[f].size(); ++l)
      for (int y = 0; y < animation.height; ++y)
        for (int x = 0; x < animation.width; ++x) {
          const uint32_t a = animation.cells[f][l]->row(y)[x], b = back.cells[f][l]->row(y)[x];
          fuzz::check((a >> 24) == 0 ? (b >> 24) == 0 : a == b, "a written file reads back other pixels");
        }
  return 0;
}
