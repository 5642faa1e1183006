// rotateScaleBlit against SDL's nearest-neighbour scaled blit of the same sizes, the case
// the canvas meets twice a pass: a 480 x 270 picture into a 1000 x 920 panel.
#include <benchmark/benchmark.h>
#if __has_include(<SDL.h>)
#include <SDL.h>
// Left undefined when the header is absent, which #if reads as 0: the SDL cases drop out and
// main's ratios print nothing, as their reference has no time.
#define HAVE_SDL_REFERENCE 1
#endif

#include <cstdio>
#include <cstring>
#include <random>

#include "platform/image.h"
#include "raster/rotate_scale_blit.h"
#include "ratio_reporter.h"

namespace {

// At scale 2 the picture becomes 960 x 540, which still fits the panel, so no case here is
// clipped.
constexpr int kSrcW = 480, kSrcH = 270, kDstW = 1000, kDstH = 920;

// The fixed seed gives the same pixels on each call, so both blits read identical sources.
Image* opaqueSource() {
  Image* src = createImage(kSrcW, kSrcH);
  std::mt19937 rng(1);
  for (int y = 0; y < kSrcH; ++y)
    for (int x = 0; x < kSrcW; ++x) src->row(y)[x] = 0xFF000000u | (rng() & 0xFFFFFF);
  return src;
}

void blit(benchmark::State& state, float scale, float angle, int alpha) {
  Image* src = opaqueSource();
  Image* dst = createImage(kDstW, kDstH, 0xFF202020);
  for (auto _ : state) {
    rotateScaleBlit(dst, kDstW / 2, kDstH / 2, src, scale, scale, angle, false, false, false, alpha);
    benchmark::DoNotOptimize(dst->pixels);
    benchmark::ClobberMemory();
  }
  // Counts the pixels of the scaled picture, 960 * 540 = 518400 a pass at scale 2, and not the
  // whole panel.
  state.SetItemsProcessed(state.iterations() * int64_t(kSrcW * scale) * int64_t(kSrcH * scale));
  destroyImage(src);
  destroyImage(dst);
}

#if HAVE_SDL_REFERENCE
void sdlScaled(benchmark::State& state, float scale, bool blended) {
  Image* pixels = opaqueSource();
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kSrcW, kSrcH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kDstW, kDstH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!src || !dst) {
    state.SkipWithError("SDL surfaces could not be made");
    return;
  }
  // Copied row by row because a surface's pitch may be wider than its 480 * 4 bytes of pixels.
  for (int y = 0; y < kSrcH; ++y)
    std::memcpy(static_cast<uint8_t*>(src->pixels) + y * src->pitch, pixels->row(y), kSrcW * 4);
  SDL_FillRect(dst, nullptr, 0xFF202020);
  // SDL gives a surface with an alpha channel blending by default, so the plain copy has to turn
  // it off explicitly.
  SDL_SetSurfaceBlendMode(src, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  if (blended) SDL_SetSurfaceAlphaMod(src, 128);
  const int w = int(kSrcW * scale), h = int(kSrcH * scale);
  for (auto _ : state) {
    // Made anew each pass because SDL_BlitScaled writes the clipped rectangle back into it. At
    // scale 2 it starts at (20, 190), centred as in blit.
    SDL_Rect to{(kDstW - w) / 2, (kDstH - h) / 2, w, h};
    SDL_BlitScaled(src, nullptr, dst, &to);
    benchmark::DoNotOptimize(dst->pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(w) * int64_t(h));
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
  destroyImage(pixels);
}
#endif

// Each case of ours sits beside its reference in the same run.
#define STATS ComputeStatistics("min", fastest)->Unit(benchmark::kMicrosecond)
// The second argument becomes part of the name, "blit/scale2_alpha255", which must match the
// strings in main.
BENCHMARK_CAPTURE(blit, scale2_alpha255, 2.0f, 0.0f, 255)->STATS;
BENCHMARK_CAPTURE(blit, scale2_alpha128, 2.0f, 0.0f, 128)->STATS;
// The SDL blit cannot rotate, so this case has no reference and appears only in the table.
BENCHMARK_CAPTURE(blit, scale1_angle30, 1.0f, 30.0f, 255)->STATS;
#if HAVE_SDL_REFERENCE
BENCHMARK_CAPTURE(sdlScaled, scale2, 2.0f, false)->STATS;
BENCHMARK_CAPTURE(sdlScaled, scale2_alpha128, 2.0f, true)->STATS;
BENCHMARK_CAPTURE(sdlScaled, scale1, 1.0f, false)->STATS;
#endif

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(24, 26, 5);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.ratio("blit/scale2_alpha255", "sdlScaled/scale2", 1.0);
  // Here the blended blit is held against SDL's unblended copy, hence the looser goal of 3. The
  // next line sets it against SDL's own blending, where a goal of 0 prints the figure without a
  // verdict.
  reporter.ratio("blit/scale2_alpha128", "sdlScaled/scale2", 3.0);
  reporter.ratio("blit/scale2_alpha128", "sdlScaled/scale2_alpha128", 0);
  benchmark::Shutdown();
}
