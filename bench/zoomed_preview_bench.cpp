// The skeleton view's pixel preview under a new reference picture: enlarging the 140 x 140
// preview onto the view again (the reference) against copying the kept enlargement, and
// against the pass that makes the kept image (once per new preview or placement).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "platform/draw.h"
#include "raster/rotate_scale_blit.h"
#include "ratio_reporter.h"
#include "skeleton/zoomed_preview.h"
#include "ui/panel.h"

namespace {

constexpr int kViewW = 820, kViewH = 700;
constexpr int32_t kX = 410, kY = 300;
constexpr float kZoom = 4.5f;  // the skeleton view's starting zoom

// A posed figure: a head, a body and four limbs, opaque on the key colour.
std::shared_ptr<Image> figure() {
  std::shared_ptr<Image> p = sharedImage(createImage(140, 140, kKeyColour));
  fillEllipse(p.get(), 70, 20, 12, 0xFFE0B090);
  fillBox(p.get(), 58, 34, 82, 85, 0xFF3050A0);
  fillBox(p.get(), 40, 36, 56, 44, 0xFFE0B090);
  fillBox(p.get(), 84, 36, 100, 44, 0xFFE0B090);
  fillBox(p.get(), 60, 86, 68, 132, 0xFF404040);
  fillBox(p.get(), 72, 86, 80, 132, 0xFF404040);
  return p;
}

struct Scene {
  std::shared_ptr<Image> view = sharedImage(createImage(kViewW, kViewH, 0xFF336699));
  std::shared_ptr<Image> preview = figure();
  const DamageRect whole{0, 0, kViewW, kViewH};
};

// The enlargement as the view drew it before it kept one: only where the preview's pixels off
// the key colour reach.
void direct(benchmark::State& state) {
  Scene s;
  DamageRect texels;
  for (int y = 0; y < s.preview->height; ++y)
    for (int x = 0; x < s.preview->width; ++x)
      if (!isKeyColour(s.preview->row(y)[x])) texels = unite(texels, {x, y, x + 1, y + 1});
  const DamageRect where = intersect(
      s.whole, rotateScaleBlitReach(kX, kY, s.preview->width, s.preview->height, kZoom, kZoom, 0.0f, false, false, texels));
  for (auto _ : state) {
    rotateScaleBlitClipped(s.view.get(), where, kX, kY, s.preview.get(), kZoom, kZoom, 0.0f, false, false, true, 255);
    benchmark::DoNotOptimize(s.view->pixels);
    benchmark::ClobberMemory();
  }
}

void kept(benchmark::State& state) {
  Scene s;
  ZoomedPreview z;
  for (int i = 0; i < 2; ++i) drawZoomedPreview(z, s.view.get(), s.whole, s.preview, kX, kY, kZoom);
  for (auto _ : state) {
    drawZoomedPreview(z, s.view.get(), s.whole, s.preview, kX, kY, kZoom);
    benchmark::DoNotOptimize(s.view->pixels);
    benchmark::ClobberMemory();
  }
}

// The second showing of a new preview, when the kept image is made and copied.
void making(benchmark::State& state) {
  Scene s;
  ZoomedPreview z;
  const std::shared_ptr<Image> other = figure();
  bool flip = false;
  for (auto _ : state) {
    state.PauseTiming();
    flip = !flip;
    drawZoomedPreview(z, s.view.get(), s.whole, flip ? other : s.preview, kX, kY, kZoom);
    state.ResumeTiming();
    drawZoomedPreview(z, s.view.get(), s.whole, flip ? other : s.preview, kX, kY, kZoom);
    benchmark::DoNotOptimize(s.view->pixels);
    benchmark::ClobberMemory();
  }
}

#define STATS ComputeStatistics("min", fastest)->Unit(benchmark::kMicrosecond)
BENCHMARK(direct)->STATS;
BENCHMARK(kept)->STATS;
BENCHMARK(making)->STATS;

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(8, 8, 5);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.ratio("kept", "direct", 0);
  reporter.ratio("making", "direct", 0);
  benchmark::Shutdown();
}
