// The present's copy with the see-through check, against the plain memory copy of the same
// rows: the check should cost little on top of moving the bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/draw.h"
#include "platform/key_mask.h"
#include "ratio_reporter.h"

namespace {
constexpr int kWidth = 1920, kHeight = 1080;
// A new 1280 x 720 reference on the canvas, at an offset no mask word starts on.
constexpr DamageRect kRect{321, 181, 321 + 1280, 181 + 720};

struct Frames {
  Image* frame = createImage(kWidth, kHeight);
  std::vector<uint32_t> window = std::vector<uint32_t>(size_t(kWidth) * kHeight, 0xFF000000);
  KeyMask mask;
  Frames() {
    // Mostly opaque with see-through stretches, like a composed screen.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) frame->row(y)[x] = (x / 97 + y / 61) % 5 == 0 ? kKeyColour : 0xFF000000 | uint32_t(x * 31 + y);
    updateKeyMask(*frame, mask);
  }
  ~Frames() { destroyImage(frame); }
};

void BM_copyRectsUpdatingMask(benchmark::State& state) {
  Frames f;
  Damage damage;
  damage.add(kRect);
  for (auto _ : state) {
    benchmark::DoNotOptimize(copyRectsUpdatingMask(*f.frame, damage, f.window.data(), kWidth * 4, f.mask));
    benchmark::ClobberMemory();
  }
}
void BM_rect_memcpyReference(benchmark::State& state) {
  Frames f;
  for (auto _ : state) {
    for (int y = kRect.y0; y < kRect.y1; ++y)
      std::memcpy(f.window.data() + size_t(y) * kWidth + kRect.x0, f.frame->row(y) + kRect.x0,
                  size_t(kRect.x1 - kRect.x0) * 4);
    benchmark::ClobberMemory();
  }
}

// The window the present writes to is seldom in cache: the pass has moved megabytes since
// it was last written. Six windows in turn are more than the cache holds.
constexpr int kColdWindows = 6;
struct ColdWindows {
  std::vector<std::vector<uint32_t>> windows =
      std::vector<std::vector<uint32_t>>(kColdWindows, std::vector<uint32_t>(size_t(kWidth) * kHeight, 0xFF000000));
  int next = 0;
  uint32_t* take() { return windows[size_t(next++ % kColdWindows)].data(); }
};

void BM_copyRectsUpdatingMask_coldWindow(benchmark::State& state) {
  Frames f;
  ColdWindows cold;
  Damage damage;
  damage.add(kRect);
  for (auto _ : state) {
    benchmark::DoNotOptimize(copyRectsUpdatingMask(*f.frame, damage, cold.take(), kWidth * 4, f.mask));
    benchmark::ClobberMemory();
  }
}
void BM_rect_memcpyReference_coldWindow(benchmark::State& state) {
  Frames f;
  ColdWindows cold;
  for (auto _ : state) {
    uint32_t* window = cold.take();
    for (int y = kRect.y0; y < kRect.y1; ++y)
      std::memcpy(window + size_t(y) * kWidth + kRect.x0, f.frame->row(y) + kRect.x0, size_t(kRect.x1 - kRect.x0) * 4);
    benchmark::ClobberMemory();
  }
}

void BM_copyFrameUpdatingMask(benchmark::State& state) {
  Frames f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(copyFrameUpdatingMask(*f.frame, f.window.data(), kWidth * 4, f.mask));
    benchmark::ClobberMemory();
  }
}
void BM_frame_memcpyReference(benchmark::State& state) {
  Frames f;
  for (auto _ : state) {
    std::memcpy(f.window.data(), f.frame->pixels, size_t(kWidth) * kHeight * 4);
    benchmark::ClobberMemory();
  }
}

// The compositor's copy of a panel's image into a frame the window lends: the keyed copy then
// the see-through check read back from the frame, against the keyed copy that sets the bits
// as it writes. The frames (six in turn, more than the cache holds) are cold, as in a pass.
struct LentFrames {
  std::vector<Image*> frames;
  std::vector<KeyMask> masks;
  Image* panel = createImage(kRect.x1 - kRect.x0, kRect.y1 - kRect.y0);
  int next = 0;
  LentFrames() {
    for (int i = 0; i < kColdWindows; ++i) {
      frames.push_back(createImage(kWidth, kHeight, kKeyColour));
      masks.emplace_back();
      updateKeyMask(*frames.back(), masks.back());
    }
    for (int y = 0; y < panel->height; ++y)
      for (int x = 0; x < panel->width; ++x)
        panel->row(y)[x] = (x / 97 + y / 61) % 5 == 0 ? kKeyColour : 0xFF000000 | uint32_t(x * 31 + y);
  }
  ~LentFrames() {
    for (Image* f : frames) destroyImage(f);
    destroyImage(panel);
  }
};

void BM_keyedOverThenMaskCheck(benchmark::State& state) {
  LentFrames f;
  Damage damage;
  damage.add(kRect);
  for (auto _ : state) {
    const int i = f.next++ % kColdWindows;
    Image part = imagePart(*f.frames[size_t(i)], kRect);
    blitKeyedOver(&part, f.panel, 0, 0, kKeyColour);
    benchmark::DoNotOptimize(updateKeyMaskInRects(*f.frames[size_t(i)], damage, f.masks[size_t(i)]));
    benchmark::ClobberMemory();
  }
}
void BM_keyedOverUpdatingMask(benchmark::State& state) {
  LentFrames f;
  for (auto _ : state) {
    const int i = f.next++ % kColdWindows;
    Image part = imagePart(*f.frames[size_t(i)], kRect);
    benchmark::DoNotOptimize(
        blitKeyedOverUpdatingMask(&part, f.panel, 0, 0, kKeyColour, f.masks[size_t(i)], kRect.x0, kRect.y0));
    benchmark::ClobberMemory();
  }
}
}  // namespace

#define STATS ComputeStatistics("min", fastest)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_copyRectsUpdatingMask)->STATS;
BENCHMARK(BM_rect_memcpyReference)->STATS;
BENCHMARK(BM_copyRectsUpdatingMask_coldWindow)->STATS;
BENCHMARK(BM_rect_memcpyReference_coldWindow)->STATS;
BENCHMARK(BM_copyFrameUpdatingMask)->STATS;
BENCHMARK(BM_frame_memcpyReference)->STATS;
BENCHMARK(BM_keyedOverThenMaskCheck)->STATS;
BENCHMARK(BM_keyedOverUpdatingMask)->STATS;

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(35, 34, 5);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.ratio("BM_copyRectsUpdatingMask", "BM_rect_memcpyReference", 0);
  reporter.ratio("BM_copyRectsUpdatingMask_coldWindow", "BM_rect_memcpyReference_coldWindow", 0);
  reporter.ratio("BM_copyFrameUpdatingMask", "BM_frame_memcpyReference", 0);
  reporter.ratio("BM_keyedOverUpdatingMask", "BM_keyedOverThenMaskCheck", 0);
  benchmark::Shutdown();
}
