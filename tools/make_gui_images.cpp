// Draws the pictures of the shipped widget sets into gui/images (the folder given as the
// only argument): colour pickers for the "color" set, and the button plates and check-box
// rims of "tools" and "edit". The plates are image widgets laid just inside each button, 2 pixels in from its
// edges, so their white caption reads well while the button's face shows as a ring that
// lights up when the button is armed.
//
//   build/tools/make_gui_images gui/images
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/draw.h"
#include "platform/image.h"
#include "raster/colour.h"

namespace {

uint32_t grey(double level) {
  const uint32_t c = uint32_t(std::lround(std::fmin(std::fmax(level, 0.0), 1.0) * 255));
  return 0xFF000000u | c << 16 | c << 8 | c;
}

uint32_t mix(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

// Hue across; from white through the full colour at mid-height down to black.
Image* palette(int width, int height) {
  Image* image = createImage(width, height);
  const int middle = height / 2;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double h = double(x) / width;
      const uint32_t c = y < middle ? hsvToRgb(h, double(y) / middle, 1.0)
                                    : hsvToRgb(h, 1.0, 1.0 - double(y - middle) / (height - 1 - middle));
      setPixel(image, x, y, c);
    }
  return image;
}

// Black to white in even steps, so every grey is one click away.
Image* greys(int width, int height) {
  Image* image = createImage(width, height);
  for (int x = 0; x < width; ++x) fillBox(image, x, 0, x, height - 1, grey(double(x) / (width - 1)));
  return image;
}

// Fully saturated hues from top to bottom.
Image* hueStrip(int width, int height) {
  Image* image = createImage(width, height);
  for (int y = 0; y < height; ++y) fillBox(image, 0, y, width - 1, y, hsvToRgb(double(y) / height, 1.0, 1.0));
  return image;
}

// Two rows of ready colours: eight hues bright, then the same hues as deep shades,
// in cells parted by thin dark lines.
Image* swatches(int width, int height) {
  Image* image = createImage(width, height, 0xFF191919);
  const double hues[8] = {0.0, 0.07, 0.14, 0.3, 0.47, 0.58, 0.7, 0.83};
  const int columns = 8, rows = 2;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const int x1 = c * width / columns, x2 = (c + 1) * width / columns - 2;
      const int y1 = r * height / rows, y2 = (r + 1) * height / rows - 2;
      const uint32_t colour = r == 0 ? hsvToRgb(hues[c], 0.75, 0.95) : hsvToRgb(hues[c], 0.8, 0.45);
      fillBox(image, x1, y1, x2, y2, colour);
    }
  return image;
}

// A button plate: a soft vertical gradient with a light top edge. Wide enough for any
// button; a widget keeps the left part that fits it.
Image* plate(int height, uint32_t top, uint32_t bottom) {
  const int width = 256;
  Image* image = createImage(width, height);
  for (int y = 0; y < height; ++y) fillBox(image, 0, y, width - 1, y, mix(top, bottom, double(y) / (height - 1)));
  fillBox(image, 0, 0, width - 1, 0, mix(top, 0xFFFFFFFF, 0.35));
  return image;
}

bool save(Image* image, const std::string& folder, const std::string& name) {
  // The key colour is see-through on screen and never painted, so no picture may hold it.
  for (int y = 0; image && y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      if (isKeyColour(getPixel(image, x, y))) setPixel(image, x, y, 0xFFFE00FE);
  const bool ok = image && saveBmp(image, folder + "/" + name);
  if (!ok) std::fprintf(stderr, "could not write %s/%s\n", folder.c_str(), name.c_str());
  destroyImage(image);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <gui/images folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const uint32_t blueTop = 0xFF5B7494, blueBottom = 0xFF34465E;
  const uint32_t redTop = 0xFF9C4A44, redBottom = 0xFF5E2824;
  bool ok = true;
  ok &= save(palette(146, 120), folder, "palette.bmp");
  ok &= save(greys(146, 22), folder, "greys.bmp");
  ok &= save(hueStrip(40, 204), folder, "hues.bmp");
  ok &= save(swatches(194, 42), folder, "swatches.bmp");
  ok &= save(plate(19, blueTop, blueBottom), folder, "plate19.bmp");
  ok &= save(plate(12, blueTop, blueBottom), folder, "plate12.bmp");
  ok &= save(plate(19, redTop, redBottom), folder, "quit19.bmp");
  // Laid one pixel around a 14 x 14 check box, whose face covers the middle: a dark rim
  // that keeps the box visible on a light background.
  ok &= save(createImage(17, 17, 0xFF404040), folder, "check_rim.bmp");
  // Behind the colour panel's channel values, which are written in black.
  ok &= save(createImage(50, 40, 0xFFC8C8C8), folder, "label_back.bmp");
  return ok ? 0 : 1;
}
