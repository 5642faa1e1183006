// The x6 export of 120 cells of 960 x 540, in two figures kept apart:
//   - per thread: our encoder on one thread against libpng at level 1 encoding the same 120
//     enlarged pictures on one thread (libpng is given the enlarged pictures ready made);
//   - all cores: the export on every core, as the exit save runs it, against the ideal of
//     that one-thread time spread evenly over every core.
// The file sizes are set against libpng at level 6 on every tenth picture (level 6 is too
// slow to run on all). One picture on one thread is set against libpng level 1 too, with its
// encode's scratch.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "libpng_reference.h"
#include "platform/draw.h"
#include "ratio_reporter.h"
#include "storage/scaled_png.h"

namespace {

constexpr int kCells = 120, kFactor = 6, kSizeSample = 10;

struct Cells {
  std::vector<Image*> images;
  Cells() {
    for (int i = 0; i < kCells; ++i) {
      Image* cell = createImage(960, 540, kBlankPixel);
      // An animation's cells: the same figure moving, a few colours, much blank.
      for (int k = 0; k < 10; ++k) {
        const uint32_t colour = 0xFF000000u | uint32_t((k + 1) * 0x1F3D5B);
        drawLine(cell, 40 + k * 70 + i * 3, 30, 700 - k * 40 + i * 2, 500, colour);
        fillEllipse(cell, 150 + k * 60 + i * 4, 180 + (k % 4) * 70, 14 + 2 * k, colour);
      }
      fillBox(cell, 500 + i, 320, 700 + i, 480, 0xFF8040C0);
      images.push_back(cell);
    }
  }
  ~Cells() {
    for (Image* cell : images) destroyImage(cell);
  }
};

Cells& cells() {
  static Cells made;
  return made;
}

void enlarge(const Image* cell, Image* big) {
  for (int y = 0; y < big->height; ++y)
    for (int x = 0; x < big->width; ++x) big->row(y)[x] = cell->row(y / kFactor)[x / kFactor];
}

// The encodes of the export on every core; the PNGs are kept in memory, as the reference keeps its
// (the real export streams them into the staged files instead).
void exportScaled(benchmark::State& state) {
  const std::vector<const Image*> pictures(cells().images.begin(), cells().images.end());
  std::vector<size_t> sizes(pictures.size());
  for (auto _ : state) {
    const bool ok = encodeScaledPngs(
        pictures, kFactor,
        [&](int i, const ByteWriter& png) {
          std::vector<unsigned char> bytes;
          const bool written = png([&](const void* p, size_t size) {
            bytes.insert(bytes.end(), static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + size);
            return true;
          });
          sizes[size_t(i)] = bytes.size();
          return written;
        },
        {});
    if (!ok) state.SkipWithError("export failed");
  }
  double bytes = 0, sampleBytes = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    bytes += double(sizes[i]);
    if (i % kSizeSample == 0) sampleBytes += double(sizes[i]);
  }
  state.counters["bytes"] = bytes;
  state.counters["sampleBytes"] = sampleBytes;
}

// The same 120 pictures one after another on one thread.
void exportOneThread(benchmark::State& state) {
  std::vector<unsigned char> bytes;
  for (auto _ : state) {
    for (const Image* cell : cells().images) {
      bytes.clear();
      const bool ok = writeScaledPng(cell, kFactor, [&](const void* p, size_t size) {
        bytes.insert(bytes.end(), static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + size);
        return true;
      });
      if (!ok) state.SkipWithError("encode failed");
    }
  }
}

// One picture on one thread, with the most scratch memory its encode held at once.
void onePicture(benchmark::State& state) {
  std::vector<unsigned char> bytes;
  size_t peak = 0;
  for (auto _ : state) {
    bytes.clear();
    const bool ok = writeScaledPng(
        cells().images[0], kFactor,
        [&](const void* p, size_t size) {
          bytes.insert(bytes.end(), static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + size);
          return true;
        },
        &peak);
    if (!ok) state.SkipWithError("encode failed");
  }
  state.counters["bytes"] = double(bytes.size());
  state.counters["peakScratch"] = double(peak);
}

void libpngOneThread(benchmark::State& state, int level, int step) {
  Image* big = createImage(960 * kFactor, 540 * kFactor, 0);
  std::vector<unsigned char> png, row;
  double bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (int i = 0; i < kCells; i += step) {
      state.PauseTiming();
      enlarge(cells().images[size_t(i)], big);
      state.ResumeTiming();
      bytes += double(encodeWithLibpng(big, level, png, row));
    }
  }
  state.counters["bytes"] = bytes;
  destroyImage(big);
}

BENCHMARK(exportScaled)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(exportOneThread)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(onePicture)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", fastest)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(libpngOneThread, level1_one, 1, kCells)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", fastest)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(libpngOneThread, level1_all, 1, 1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(libpngOneThread, level6_sample, 6, kSizeSample)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Prints the sizes after the table: ours (on the sample) over libpng level 6.
class SizeReporter : public RatioReporter {
 public:
  SizeReporter() : RatioReporter(22, 32, 5) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      for (const auto& [name, counter] : r.counters) counters[r.run_name.str() + "." + name] = counter.value;
    }
    RatioReporter::ReportRuns(runs);
  }
  std::map<std::string, double> counters;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SizeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  std::printf("per thread, 120 pictures:\n");
  reporter.ratio("exportOneThread/iterations:1/real_time", "libpngOneThread/level1_all/iterations:1/real_time", 0);
  const double all = reporter.times["exportScaled/iterations:1/real_time"];
  const double one = reporter.times["exportOneThread/iterations:1/real_time"];
  if (one > 0)
    std::printf("all %d cores: %.2f s against the ideal %.2f s (one thread's %.2f s / %d) = %.2f (goal <= 1.3: %s)\n",
                cores, all, one / cores, one, cores, all / (one / cores), all <= 1.3 * one / cores ? "met" : "missed");
  reporter.ratio("onePicture/repeats:3", "libpngOneThread/level1_one/repeats:3", 0);
  std::printf("most scratch memory held by one picture's encode: %.0f bytes\n",
              reporter.counters["onePicture/repeats:3.peakScratch"]);
  const double ours = reporter.counters["exportScaled/iterations:1/real_time.sampleBytes"];
  const double level6 = reporter.counters["libpngOneThread/level6_sample/iterations:1/real_time.bytes"];
  if (level6 > 0) {
    std::printf("bytes of every tenth picture: ours %.0f / libpng level 6 %.0f = %.2f (goal <= 1.2: %s)\n", ours,
                level6, ours / level6, ours <= 1.2 * level6 ? "met" : "missed");
  }
  benchmark::Shutdown();
  return 0;
}
