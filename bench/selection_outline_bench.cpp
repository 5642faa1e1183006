// updateSelectionOutline on a full-HD mask beside std::fill over the outline Image.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/image.h"
#include "raster/selection_outline.h"

namespace {

constexpr int kW = 1920, kH = 1080;

// A selected disc and a selected box on an unselected mask: border, inside and outside all occur.
Image* selectionMask() {
  Image* mask = createImage(kW, kH, kUnselected);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int dx = x - 600, dy = y - 500;
      if (dx * dx + dy * dy < 400 * 400 || (x > 1200 && x < 1800 && y > 100 && y < 900)) mask->row(y)[x] = kSelected;
    }
  return mask;
}

void outline(benchmark::State& state, bool tinted) {
  Image* mask = selectionMask();
  Image* out = createImage(kW, kH);
  for (auto _ : state) {
    updateSelectionOutline(mask, out, tinted);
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
    colour ^= 0x00FFFFFF;
    benchmark::ClobberMemory();
  }
  destroyImage(out);
}

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

#define STATS ComputeStatistics("min", fastest)->Unit(benchmark::kMicrosecond)
BENCHMARK_CAPTURE(outline, tinted, true)->STATS;
BENCHMARK_CAPTURE(outline, clear, false)->STATS;
BENCHMARK(stdFill)->STATS;

// Prints, after the usual table, each figure as a multiple of its reference (the fastest
// repetition of each when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration && r.aggregate_name != "min") continue;
      const std::string name = r.run_name.str();
      const double t = r.GetAdjustedRealTime();
      if (!times.count(name) || t < times[name]) times[name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void ratio(const std::string& ours, const std::string& reference, double goal) {
    if (!times.count(ours) || !times.count(reference)) return;
    const double q = times[ours] / times[reference];
    std::printf("%-16s / %-8s = %6.2f (goal <= %.1f: %s)\n", ours.c_str(), reference.c_str(), q, goal,
                q <= goal ? "met" : "missed");
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.ratio("outline/tinted", "stdFill", 4.0);
  reporter.ratio("outline/clear", "stdFill", 4.0);
  benchmark::Shutdown();
}
