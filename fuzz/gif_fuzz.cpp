// The GIF reader that imports go through: any bytes give a message or frames of an acceptable
// size, and frames with few enough colours, exported as a GIF again, read back the same.
#include "cli/export_gif.h"
#include "cli/gif_decode.h"
#include "document/document.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<Image*> frames;
  std::string why;
  if (!decodeGifBytes(data, size, "input.gif", frames, why)) {
    fuzz::check(frames.empty() && !why.empty(), "a refused GIF gave frames or no reason");
    return 0;
  }
  const int w = frames[0]->width, h = frames[0]->height;
  fuzz::check(int64_t(w) * h <= kMaxCellPixels && frames.size() <= size_t(kMaxFrames), "GIF frames beyond the limits");
  for (Image* f : frames) fuzz::check(f->width == w && f->height == h, "GIF frames of different sizes");
  // Re-encoding big animations costs the fuzzer more than it finds.
  GifPalette palette;
  if (int64_t(w) * h * int64_t(frames.size()) <= 1 << 16 && buildGifPalette(frames, false, palette, why) &&
      palette.exact) {
    std::vector<unsigned char> gif;
    fuzz::check(encodeGif(palette, planGifFrames(palette, w, h), w, h, 1, std::vector<int>(frames.size(), 8), gif, why), "cannot encode decoded frames");
    std::vector<Image*> back;
    fuzz::check(decodeGifBytes(gif.data(), gif.size(), "again.gif", back, why), "an exported GIF does not read back");
    fuzz::check(back.size() == frames.size(), "an exported GIF reads back with another frame count");
    for (size_t i = 0; i < back.size(); ++i) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const uint32_t a = frames[i]->row(y)[x], b = back[i]->row(y)[x];
          fuzz::check((a >> 24) < kGifOpaqueFrom ? (b >> 24) == 0 : a == b, "an exported GIF reads back other pixels");
        }
    }
    for (Image* f : back) destroyImage(f);
  }
  for (Image* f : frames) destroyImage(f);
  return 0;
}
