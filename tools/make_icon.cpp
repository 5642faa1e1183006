// Draws the program's icon: a walking figure traced over a paler copy of itself, on a
// strip of film, as 32 x 32 pixel art, enlarged to SIZE (a multiple of 32; default 128) or
// at 16 its 2 x 2 blocks averaged. Run at build time for the package. Given a .ico name, it
// writes the Windows icon: 16 to 256 pixels, each stored as PNG (cmake/rotopix.ico, kept
// in the sources because the cross-build cannot run this tool).
//
//   build/tools/make_icon rotopix.png [SIZE]
//   build/tools/make_icon cmake/rotopix.ico
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

Image* drawArt() {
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
  return icon;
}

// The art at `size` pixels: enlarged, or at 16 each 2 x 2 block's colours weighted by their
// alpha, so the clear corners do not darken it.
Image* sized(const Image* icon, int size) {
  Image* big = createImage(size, size, 0);
  if (size >= 32) {
    const int factor = size / 32;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) big->row(y)[x] = icon->row(y / factor)[x / factor];
    return big;
  }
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
  return big;
}

// A Windows icon file: its directory, then each size as a PNG (Windows Vista on reads those).
bool writeIco(const Image* icon, const char* path) {
  const int sizes[] = {16, 32, 64, 128, 256};
  std::vector<std::vector<unsigned char>> pngs;
  for (int size : sizes) {
    Image* picture = sized(icon, size);
    pngs.emplace_back();
    const bool ok = encodePng(picture, pngs.back());
    destroyImage(picture);
    if (!ok) return false;
  }
  std::vector<unsigned char> out;
  auto put16 = [&](uint32_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
  auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
  put16(0);
  put16(1);  // an icon
  put16(uint32_t(pngs.size()));
  uint32_t offset = uint32_t(6 + 16 * pngs.size());
  for (size_t i = 0; i < pngs.size(); ++i) {
    out.push_back(uint8_t(sizes[i] == 256 ? 0 : sizes[i]));  // 0 stands for 256
    out.push_back(uint8_t(sizes[i] == 256 ? 0 : sizes[i]));
    out.push_back(0);  // no palette
    out.push_back(0);
    put16(1);   // planes
    put16(32);  // bits a pixel
    put32(uint32_t(pngs[i].size()));
    put32(offset);
    offset += uint32_t(pngs[i].size());
  }
  for (const auto& png : pngs) out.insert(out.end(), png.begin(), png.end());
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string output = argc >= 2 ? argv[1] : "";
  const bool ico = output.size() > 4 && output.compare(output.size() - 4, 4, ".ico") == 0;
  const int size = argc == 3 ? std::atoi(argv[2]) : 128;
  if ((argc != 2 && argc != 3) || !(size == 16 || (size >= 32 && size <= 1024 && size % 32 == 0))) {
    std::fprintf(stderr, "usage: make_icon OUTPUT.png [16 or a multiple of 32] | make_icon OUTPUT.ico\n");
    return 2;
  }
  Image* icon = drawArt();
  bool ok = false;
  if (ico) {
    ok = writeIco(icon, argv[1]);
  } else {
    Image* big = sized(icon, size);
    ok = savePng(big, argv[1]);
    destroyImage(big);
  }
  destroyImage(icon);
  if (!ok) std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
  return ok ? 0 : 1;
}
