// Stepping the built-in clip reference through one 250-frame group of pictures of a
// 1920 x 1080 H.264 clip (made by ffmpeg when the bench starts), beside the reference of
// decoding one frame in sequence, as a player does for a forward step:
//   backStep/cached   - a back step whose frame the cache holds: look-up and copy to the canvas picture
//   backStep/uncached - the worst case: the GOP's last frame with nothing cached, decoded from its key frame
//   sequentialFrame   - the reference: one more frame decoded and converted, in decode order
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "overlay/overlay_window.h"
#include "overlay/video_file_source.h"
#include "ratio_reporter.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kWait = 60000;
std::string gClip;  // made once in main

void fullFrameOverlay(OverlayWindow& overlay) {
  overlay.width = kWidth;
  overlay.height = kHeight;
  rebuildOverlayImages(overlay);
}

void BM_SequentialFrame(benchmark::State& state) {
  std::string why;
  std::unique_ptr<VideoDecoder> decoder = openVideoDecoder(gClip, why);
  if (!decoder) return state.SkipWithError(why.c_str());
  Picture picture;
  for (auto _ : state) {
    int64_t pts;
    if (!decoder->nextFrame(pts)) {
      state.PauseTiming();
      decoder->seek(INT64_MIN);
      state.ResumeTiming();
      continue;
    }
    decoder->convertFrame(picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}

// Back and forth between clip frames 249 and 246 (animation frames 83 and 82, step 3): both
// stay in the cache, so each back step is what the user sees once the cache is warm.
void BM_BackStepCached(benchmark::State& state) {
  std::string why;
  auto source = VideoFileSource::open(gClip, 0, 3, why);
  if (!source) return state.SkipWithError(why.c_str());
  OverlayWindow overlay;
  fullFrameOverlay(overlay);
  for (auto _ : state) {
    state.PauseTiming();
    source->showAnimationFrame(83);
    source->waitForFrame(249, kWait);
    source->capture(overlay);
    // Let the cache fill behind, as it does while the user draws the frame.
    source->waitForFrame(246, kWait);
    state.ResumeTiming();
    source->showAnimationFrame(82);
    if (!source->waitForFrame(246, kWait)) state.SkipWithError("frame 246 never came");
    source->capture(overlay);
  }
  if (source->shownFrame() != 246) state.SkipWithError("the capture did not show frame 246");
  releaseOverlay(overlay);
}

// A fresh source, on frame 0; then frame 249, the last before the next key frame: every
// frame from the key frame on is decoded before it shows.
void BM_BackStepUncached(benchmark::State& state) {
  OverlayWindow overlay;
  fullFrameOverlay(overlay);
  for (auto _ : state) {
    state.PauseTiming();
    std::string why;
    auto source = VideoFileSource::open(gClip, 0, 3, why);
    if (!source) return state.SkipWithError(why.c_str());
    state.ResumeTiming();
    source->showAnimationFrame(83);
    if (!source->waitForFrame(249, kWait)) state.SkipWithError("frame 249 never came");
    source->capture(overlay);
    state.PauseTiming();
    source.reset();
    state.ResumeTiming();
  }
  releaseOverlay(overlay);
}

}  // namespace

BENCHMARK(BM_SequentialFrame)->Name("sequentialFrame")->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_BackStepCached)->Name("backStep/cached")->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_BackStepUncached)
    ->Name("backStep/uncached")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("min", fastest);

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("video_step_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  gClip = (folder / "gop250.mp4").string();
  const std::string make = "ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 260 "
                           "-c:v libx264 -preset ultrafast -g 250 -bf 3 -pix_fmt yuv420p '" + gClip + "'";
  if (std::system(make.c_str()) != 0) {
    std::fprintf(stderr, "video_step_bench: ffmpeg could not make the clip\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(30, 15);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.ratio("backStep/cached", "sequentialFrame", 2.0);
  reporter.ratio("backStep/uncached/iterations:5", "sequentialFrame", 0);
  benchmark::Shutdown();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}
