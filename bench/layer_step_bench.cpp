// A frame step's composition of a 10-layer 960 x 540 document: every layer shown, against
// three hidden and three at half opacity (the cost a step must not exceed), one thread.
#include <benchmark/benchmark.h>

#include "document/document.h"
#include "editor/canvas_view.h"
#include "platform/draw.h"

namespace {
constexpr int kWidth = 960, kHeight = 540, kLayers = 10, kFrames = 2;

struct Stack {
  Document doc;
  explicit Stack(bool someHidden) {
    initDocument(doc);
    doc.width = kWidth;
    doc.height = kHeight;
    doc.cells.assign(kFrames, std::vector<Image*>(kLayers));
    for (int f = 0; f < kFrames; ++f)
      for (int l = 0; l < kLayers; ++l) {
        Image* cell = createImage(kWidth, kHeight, kBlankPixel);
        // Lines and a filled shape per layer, the rest blank, as in a traced drawing.
        for (int i = 0; i < 60; ++i)
          drawLine(cell, (i * 37 + l * 11 + f) % kWidth, (i * 53) % kHeight, (i * 91) % kWidth,
                   (i * 29 + l * 7) % kHeight, 0xFF000000u | uint32_t(i * 0x050301 + l * 0x402000));
        fillEllipse(cell, 80 + 85 * l, 270, 60, 0xFF336699u + uint32_t(l));
        markCellChanged(doc.changes, cell);
        doc.cells[f][l] = cell;
      }
    createWorkingImages(doc);
    fitRecords(doc.records, kFrames, kLayers);
    if (someHidden) {
      for (int l : {1, 4, 7}) doc.records.layers[size_t(l)].visible = false;
      for (int l : {2, 5, 8}) doc.records.layers[size_t(l)].opacity = 128;
    }
  }
  ~Stack() { destroyDocument(doc); }
};

void step(benchmark::State& state, bool someHidden) {
  Stack stack(someHidden);
  for (auto _ : state) {
    stack.doc.currentFrame ^= 1;
    benchmark::DoNotOptimize(composeView(stack.doc, false, false));
  }
}

void BM_FrameStepAllTenLayersShown(benchmark::State& state) { step(state, false); }
void BM_FrameStepThreeHiddenThreeAtHalf(benchmark::State& state) { step(state, true); }
BENCHMARK(BM_FrameStepAllTenLayersShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameStepThreeHiddenThreeAtHalf)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
