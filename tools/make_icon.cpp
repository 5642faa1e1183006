// Draws the program's icon: a walking figure traced over a paler copy of itself, on a
// strip of film, as 32 x 32 pixel art, enlarged to SIZE (a multiple of 32; default 128) or
// at 16 its 2 x 2 blocks averaged. Run at build time for the package.
//
//   build/tools/make_icon rotopix.png [SIZE]
#include <cstdio>
#include <cstdlib>

#include "platform/draw.h"
#include "platform/image.h"
#include "storage/png_codec.h"

namespace {

void figure(Image* icon, double dx, double dy, uint32_t colour) {
  fillEllipse(icon, 15 + dx, 9 + dy, 2.5, colour);
  drawLine(icon, 15 + dx, 12 + dy, 15 + dx, 19 + dy, colour);
  drawLine(icon, 15 + dx, 14 + dy, 11 + dx, 17 + dy, colour);
  drawLine(icon, 15 + dx, 14 + dy, 19 + dx, 13 + dy, colour);
  drawLine(icon, 15 + dx, 19 + dy, 12 + dx, 24 + dy, colour);
  drawLine(icon, 15 + dx, 19 + dy, 19 + dx, 23 + dy, colour);
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[2]) : 128;
  if ((argc != 2 && argc != 3) || !(size == 16 || (size >= 32 && size <= 1024 && size % 32 == 0))) {
    std::fprintf(stderr, "usage: make_icon OUTPUT.png [16 or a multiple of 32]\n");
    return 2;
  }
  Image* icon = createImage(32, 32, 0x00000000);
  fillBox(icon, 1, 1, 30, 30, 0xFF232A36);
  // Rounded corners.
  for (int c : {1, 30})
    for (int d : {1, 30}) setPixel(icon, c, d, 0x00000000);
  // The film's sprocket holes.
  for (int x = 4; x <= 26; x += 4) {
    fillBox(icon, x, 3, x + 1, 3, 0xFF8A93A6);
    fillBox(icon, x, 28, x + 1, 28, 0xFF8A93A6);
  }
  figure(icon, 2, 0, 0xFF3E7C99);   // the reference beneath
  figure(icon, 0, 0, 0xFFFF8A3D);   // the traced drawing
  Image* big = createImage(size, size, 0);
  if (size >= 32) {
    const int factor = size / 32;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) big->row(y)[x] = icon->row(y / factor)[x / factor];
  } else {
    // Each 2 x 2 block's colours weighted by their alpha, so the clear corners do not darken it.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        uint32_t alpha = 0, sums[3] = {0, 0, 0};
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const uint32_t c = icon->row(2 * y + dy)[2 * x + dx], a = c >> 24;
            alpha += a;
            for (int k = 0; k < 3; ++k) sums[k] += ((c >> (16 - 8 * k)) & 0xFF) * a;
          }
        uint32_t out = (alpha / 4) << 24;
        for (int k = 0; k < 3; ++k) out |= (alpha ? (sums[k] + alpha / 2) / alpha : 0) << (16 - 8 * k);
        big->row(y)[x] = out;
      }
  }
  const bool ok = savePng(big, argv[1]);
  destroyImage(big);
  destroyImage(icon);
  if (!ok) std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
  return ok ? 0 : 1;
}
