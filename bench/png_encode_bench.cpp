// PNG encoding of a 960 x 540 cell: the program's encoder (libdeflate for the deflate step)
// against libpng at levels 1 and 6 with its adaptive filters, and against stb_image_write with
// its own deflate (compiled here, as shipped). Bytes are reported too: faster must not mean larger.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "libpng_reference.h"
#include "platform/draw.h"
#include "ratio_reporter.h"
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
  Image* cell = createImage(960, 540, kBlankPixel);
  for (int i = 0; i < 12; ++i) {
    const uint32_t colour = 0xFF000000u | uint32_t(i * 0x1F3D5B);
    drawLine(cell, 40 + i * 60, 20, 800 - i * 40, 500, colour);
    fillEllipse(cell, 120 + i * 60, 160 + (i % 4) * 80, 16 + 2 * i, colour);
  }
  fillBox(cell, 600, 300, 920, 520, 0xFF8040C0);
  return cell;
}

// A busy picture (a gradient with noise): the worst case for any deflate.
Image* busyCell() {
  Image* cell = createImage(960, 540, 0);
  uint32_t seed = 12345;
  for (int y = 0; y < 540; ++y) {
    for (int x = 0; x < 960; ++x) {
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

template <Image* (*Make)(), int Level>
void BM_PngLibpng(benchmark::State& state) {
  Image* cell = Make();
  std::vector<unsigned char> png, row;
  size_t bytes = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bytes = encodeWithLibpng(cell, Level, png, row));
  state.counters["bytes"] = double(bytes);
  destroyImage(cell);
}

}  // namespace

#define STATS ComputeStatistics("min", fastest)->Unit(benchmark::kMillisecond)
BENCHMARK_TEMPLATE(BM_PngLibdeflate, drawnCell)->STATS;
BENCHMARK_TEMPLATE(BM_PngLibpng, drawnCell, 1)->STATS;
BENCHMARK_TEMPLATE(BM_PngLibpng, drawnCell, 6)->STATS;
BENCHMARK_TEMPLATE(BM_PngStbDeflate, drawnCell)->STATS;
BENCHMARK_TEMPLATE(BM_PngLibdeflate, busyCell)->STATS;
BENCHMARK_TEMPLATE(BM_PngLibpng, busyCell, 1)->STATS;
BENCHMARK_TEMPLATE(BM_PngLibpng, busyCell, 6)->STATS;
BENCHMARK_TEMPLATE(BM_PngStbDeflate, busyCell)->STATS;

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(29, 30, 5);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (const std::string cell : {"drawnCell", "busyCell"}) {
    const std::string ours = "BM_PngLibdeflate<" + cell + ">";
    reporter.ratio(ours, "BM_PngLibpng<" + cell + ", 1>", 1.0);
    reporter.ratio(ours, "BM_PngLibpng<" + cell + ", 6>", 0);
    reporter.ratio(ours, "BM_PngStbDeflate<" + cell + ">", 0);
  }
  benchmark::Shutdown();
}
