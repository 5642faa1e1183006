// floodFill on a full-HD picture, solid and as a maze of many thousands of spans, beside
// std::fill over the same Image.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "platform/image.h"
#include "raster/flood_fill.h"
#include "ratio_reporter.h"

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr uint32_t kA = 0xFFFFFFFF, kB = 0xFF3366CC, kWall = 0xFF000000;

// A square spiral corridor one pixel wide between one-pixel walls.
Image* spiralMaze() {
  Image* img = createImage(kW, kH, kWall);
  int x0 = 0, y0 = 0, x1 = kW - 1, y1 = kH - 1, x = 0, y = 0;
  img->row(0)[0] = kA;
  while (x0 <= x1 && y0 <= y1) {
    for (; x < x1; ++x) img->row(y)[x + 1] = kA;
    if ((y0 += 2) > y1) break;
    for (; y < y1; ++y) img->row(y + 1)[x] = kA;
    if (x0 > (x1 -= 2)) break;
    for (; x > x0; --x) img->row(y)[x - 1] = kA;
    if (y0 > (y1 -= 2)) break;
    for (; y > y0; --y) img->row(y - 1)[x] = kA;
    x0 += 2;
  }
  return img;
}

// Vertical corridors joined alternately at the top and bottom: every row crosses ~960 spans.
Image* combMaze() {
  Image* img = createImage(kW, kH, kWall);
  for (int x = 0; x < kW; x += 2)
    for (int y = 1; y < kH - 1; ++y) img->row(y)[x] = kA;
  for (int x = 0; x + 2 < kW; x += 2) {
    const int y = (x / 2) % 2 ? 1 : kH - 2;
    img->row(y)[x + 1] = kA;
  }
  return img;
}

// Alternates the colour each time so every iteration fills the same area anew.
void fill(benchmark::State& state, Image* (*make)()) {
  Image* img = make();
  uint32_t from = kA, to = kB;
  for (auto _ : state) {
    floodFill(img, 0, kH / 2, from, to);
    std::swap(from, to);
    benchmark::ClobberMemory();
  }
  destroyImage(img);
}

void stdFill(benchmark::State& state) {
  Image* img = createImage(kW, kH);
  uint32_t colour = kA;
  for (auto _ : state) {
    std::fill(img->pixels, img->pixels + size_t(kW) * kH, colour);
    colour ^= 0x00FFFFFF;
    benchmark::ClobberMemory();
  }
  destroyImage(img);
}

Image* solid() { return createImage(kW, kH, kA); }

#define STATS ComputeStatistics("min", fastest)->Unit(benchmark::kMicrosecond)
BENCHMARK_CAPTURE(fill, solid, solid)->STATS;
BENCHMARK_CAPTURE(fill, spiral, spiralMaze)->STATS;
BENCHMARK_CAPTURE(fill, comb, combMaze)->STATS;
BENCHMARK(stdFill)->STATS;

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.ratio("fill/solid", "stdFill", 3.0);
  reporter.ratio("fill/spiral", "stdFill", 0);
  reporter.ratio("fill/comb", "stdFill", 0);
  benchmark::Shutdown();
}
