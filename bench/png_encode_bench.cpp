// PNG encoding of a cell: stb_image_write with its own deflate (compiled here, as shipped)
// against the program's encoder, whose deflate step is libdeflate. Bytes are reported too,
// so the faster one must also be no larger.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/draw.h"
#include "storage/png_codec.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// A drawn cell: mostly blank, some strokes and shapes in a few colours.
Image* drawnCell() {
  Image* cell = createImage(480, 270, kBlankPixel);
  for (int i = 0; i < 12; ++i) {
    const uint32_t colour = 0xFF000000u | uint32_t(i * 0x1F3D5B);
    drawLine(cell, 20 + i * 30, 10, 400 - i * 20, 250, colour);
    fillEllipse(cell, 60 + i * 30, 80 + (i % 4) * 40, 8 + i, colour);
  }
  fillBox(cell, 300, 150, 460, 260, 0xFF8040C0);
  return cell;
}

// A busy picture (a gradient with noise): the worst case for any deflate.
Image* busyCell() {
  Image* cell = createImage(480, 270, 0);
  uint32_t seed = 12345;
  for (int y = 0; y < 270; ++y) {
    for (int x = 0; x < 480; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const uint32_t noise = (seed >> 24) & 0x1F;
      cell->row(y)[x] = 0xFF000000u | ((x / 2 + noise) & 0xFF) << 16 | ((y + noise) & 0xFF) << 8 | ((x + y) / 3 & 0xFF);
    }
  }
  return cell;
}

// The same RGBA conversion the program does, then stb's encoder with stb's deflate.
size_t encodeWithStbDeflate(const Image* image) {
  std::vector<unsigned char> rgba(size_t(image->width) * image->height * 4);
  unsigned char* p = rgba.data();
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const uint32_t c = image->row(y)[x];
      *p++ = uint8_t(c >> 16);
      *p++ = uint8_t(c >> 8);
      *p++ = uint8_t(c);
      *p++ = uint8_t(c >> 24);
    }
  }
  int length = 0;
  unsigned char* png = stbi_write_png_to_mem(rgba.data(), image->width * 4, image->width, image->height, 4, &length);
  std::free(png);
  return size_t(length);
}

template <Image* (*Make)()>
void BM_PngStbDeflate(benchmark::State& state) {
  Image* cell = Make();
  size_t bytes = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bytes = encodeWithStbDeflate(cell));
  state.counters["bytes"] = double(bytes);
  destroyImage(cell);
}

template <Image* (*Make)()>
void BM_PngLibdeflate(benchmark::State& state) {
  Image* cell = Make();
  std::vector<unsigned char> png;
  for (auto _ : state) {
    encodePng(cell, png);
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = double(png.size());
  destroyImage(cell);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_PngStbDeflate, drawnCell)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PngLibdeflate, drawnCell)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PngStbDeflate, busyCell)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PngLibdeflate, busyCell)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
