// Blits and fills at the screen's size, each against the plain memory copy (or fill) of the
// same pixels: the speed of memory is the bound every blit is measured by.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/draw.h"
#include "ratio_reporter.h"

namespace {
// Times the drawing layer's blits and fills on full-HD pictures and sets each against a plain
// memcpy or std::fill_n. A benchmark builds its own Pictures before the timed loop, so allocation
// and painting stay out of the figures, while the target carries over from one iteration to the
// next. The reporter gathers the times during the run, and main then pairs the results by name.
constexpr int kWidth = 1920, kHeight = 1080;

struct Pictures {
  Image* source = createImage(kWidth, kHeight);
  Image* target = createImage(kWidth, kHeight, 0xFF203040);
  Pictures() {
    // A mix like a composed canvas: key colour, transparent, translucent and opaque pixels.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t kinds[4] = {kKeyColour, 0x00FFFFFF, 0x80336699, 0xFF996633};
        // The kinds form blocks 7 pixels wide and 5 rows high, shifted by one kind per block: x =
        // 14, y = 5 gives (2 + 1) % 4 = 3, the opaque colour.
        source->row(y)[x] = kinds[(x / 7 + y / 5) % 4];
      }
  }
  ~Pictures() {
    destroyImage(source);
    destroyImage(target);
  }
};

void BM_blitCopy(benchmark::State& state) {
  Pictures p;
  for (auto _ : state) {
    blitCopy(p.target, p.source, 0, 0);
    benchmark::ClobberMemory();
  }
}
void BM_blitCopy_memcpyReference(benchmark::State& state) {
  Pictures p;
  for (auto _ : state) {
    // One call moves 1920 * 1080 * 4 = 8,294,400 bytes, which relies on the rows lying one after
    // another without padding.
    std::memcpy(p.target->pixels, p.source->pixels, size_t(kWidth) * kHeight * 4);
    benchmark::ClobberMemory();
  }
}

void BM_blitKeyed(benchmark::State& state) {
  Pictures p;
  for (auto _ : state) {
    blitKeyed(p.target, p.source, 0, 0);
    benchmark::ClobberMemory();
  }
}
void BM_blitKeyedOver(benchmark::State& state) {
  Pictures p;
  for (auto _ : state) {
    blitKeyedOver(p.target, p.source, 0, 0, 0xFF203040);
    benchmark::ClobberMemory();
  }
}
void BM_blitAlpha(benchmark::State& state) {
  Pictures p;
  for (auto _ : state) {
    blitAlpha(p.target, p.source, 0, 0);
    benchmark::ClobberMemory();
  }
}
void BM_fillImage(benchmark::State& state) {
  Pictures p;
  for (auto _ : state) {
    fillImage(p.target, kKeyColour);
    benchmark::ClobberMemory();
  }
}
void BM_fillBox(benchmark::State& state) {
  Pictures p;
  for (auto _ : state) {
    // The corners lie outside the picture on all four sides (-10 to 1930 across, -10 to 1090
    // down), so the call counts on fillBox to clip.
    fillBox(p.target, -10, -10, kWidth + 10, kHeight + 10, kKeyColour);
    benchmark::ClobberMemory();
  }
}
void BM_fill_stdFillReference(benchmark::State& state) {
  Pictures p;
  for (auto _ : state) {
    // The count is in pixels here, not in bytes as for memcpy.
    std::fill_n(p.target->pixels, size_t(kWidth) * kHeight, kKeyColour);
    benchmark::ClobberMemory();
  }
}
}  // namespace

#define STATS ComputeStatistics("min", fastest)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_blitCopy)->STATS;
BENCHMARK(BM_blitCopy_memcpyReference)->STATS;
BENCHMARK(BM_blitKeyed)->STATS;
BENCHMARK(BM_blitKeyedOver)->STATS;
BENCHMARK(BM_blitAlpha)->STATS;
BENCHMARK(BM_fillImage)->STATS;
BENCHMARK(BM_fillBox)->STATS;
BENCHMARK(BM_fill_stdFillReference)->STATS;

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(16, 27, 5);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  // These names must match the registered function names, and the ratios can only come after the
  // run that supplies the times.
  for (const char* blit : {"BM_blitCopy", "BM_blitKeyed", "BM_blitKeyedOver", "BM_blitAlpha"})
    reporter.ratio(blit, "BM_blitCopy_memcpyReference", 0);
  for (const char* fill : {"BM_fillImage", "BM_fillBox"}) reporter.ratio(fill, "BM_fill_stdFillReference", 0);
  benchmark::Shutdown();
}
