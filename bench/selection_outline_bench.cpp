// updateSelectionOutline on a full-HD mask beside std::fill over the outline Image.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "platform/image.h"
#include "raster/selection_outline.h"
#include "ratio_reporter.h"

namespace {

constexpr int kW = 1920, kH = 1080;

// A selected disc and a selected box on an unselected mask: border, inside and outside all occur.
Image* selectionMask() {
  // Everything starts unselected, so only the pixels set below are selected.
  Image* mask = createImage(kW, kH, kUnselected);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int dx = x - 600, dy = y - 500;
      // The disc covers x 201 to 999 and the box x 1201 to 1799, both y 101 to 899, so the two
      // never touch each other or the mask's edge.
      if (dx * dx + dy * dy < 400 * 400 || (x > 1200 && x < 1800 && y > 100 && y < 900)) mask->row(y)[x] = kSelected;
    }
  return mask;
}

void outline(benchmark::State& state, bool tinted) {
  Image* mask = selectionMask();
  Image* out = createImage(kW, kH);
  for (auto _ : state) {
    updateSelectionOutline(mask, out, tinted);
    // Makes the compiler treat the pixels as read, so it cannot drop the writes of a pass.
    benchmark::ClobberMemory();
  }
  destroyImage(mask);
  destroyImage(out);
}

void stdFill(benchmark::State& state) {
  Image* out = createImage(kW, kH);
  uint32_t colour = kSelectionTint;
  for (auto _ : state) {
    std::fill(out->pixels, out->pixels + size_t(kW) * kH, colour);
    // Flips the low 24 bits and keeps the top byte, so successive fills alternate between two
    // values.
    colour ^= 0x00FFFFFF;
    benchmark::ClobberMemory();
  }
  destroyImage(out);
}

// Written after an arrow, so it expands to the rest of the registration's call chain.
#define STATS ComputeStatistics("min", fastest)->Unit(benchmark::kMicrosecond)
BENCHMARK_CAPTURE(outline, tinted, true)->STATS;
BENCHMARK_CAPTURE(outline, clear, false)->STATS;
BENCHMARK(stdFill)->STATS;

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  // These names must match the registered ones: BENCHMARK_CAPTURE joins function and case with a
  // slash.
  reporter.ratio("outline/tinted", "stdFill", 4.0);
  reporter.ratio("outline/clear", "stdFill", 4.0);
  benchmark::Shutdown();
}
