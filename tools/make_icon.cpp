// Draws the program's icon: a walking figure traced over a paler copy of itself, on a
// strip of film, as 32 x 32 pixel art enlarged 4 times. Run at build time for the package.
//
//   build/tools/make_icon rotopix.png
#include <cstdio>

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
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon OUTPUT.png\n");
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
  Image* big = createImage(128, 128, 0);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) big->row(y)[x] = icon->row(y / 4)[x / 4];
  const bool ok = savePng(big, argv[1]);
  destroyImage(big);
  destroyImage(icon);
  if (!ok) std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
  return ok ? 0 : 1;
}
