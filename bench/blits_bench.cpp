// Blits and fills at the screen's size, each beside a plain reference doing the same work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "platform/draw.h"

namespace {
constexpr int kWidth = 1920, kHeight = 1080;

struct Pictures {
  Image* source = createImage(kWidth, kHeight);
  Image* target = createImage(kWidth, kHeight, 0xFF203040);
  Pictures() {
    // A mix like a composed canvas: key colour, transparent, translucent and opaque pixels.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t kinds[4] = {kKeyColour, 0x00FFFFFF, 0x80336699, 0xFF996633};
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
void BM_blitKeyed_pixelCallReference(benchmark::State& state) {
  Pictures p;
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t s = getPixel(p.source, x, y);
        if (!isKeyColour(s)) setPixel(p.target, x, y, s);
      }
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
// The formula channel by channel, as written.
void BM_blitAlpha_perChannelReference(benchmark::State& state) {
  Pictures p;
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) {
      const uint32_t* s = p.source->row(y);
      uint32_t* d = p.target->row(y);
      for (int x = 0; x < kWidth; ++x) {
        const int a = int(s[x] >> 24);
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const int sc = int(s[x] >> shift & 0xFF), dc = int(d[x] >> shift & 0xFF);
          out |= uint32_t(dc + (((sc - dc) * a) >> 8)) << shift;
        }
        d[x] = out;
      }
    }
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
    fillBox(p.target, -10, -10, kWidth + 10, kHeight + 10, kKeyColour);
    benchmark::ClobberMemory();
  }
}
void BM_fill_stdFillReference(benchmark::State& state) {
  Pictures p;
  for (auto _ : state) {
    std::fill_n(p.target->pixels, size_t(kWidth) * kHeight, kKeyColour);
    benchmark::ClobberMemory();
  }
}
}  // namespace

BENCHMARK(BM_blitCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_blitCopy_memcpyReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_blitKeyed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_blitKeyed_pixelCallReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_blitAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_blitAlpha_perChannelReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fillImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fillBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fill_stdFillReference)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
