// One canvas pass of a 3-layer 480 x 270 document on a 1000 x 920 panel at zoom 2, beside its
// parts: the document-size composition, and the two panel-size blits no pass can do without.
#include <benchmark/benchmark.h>

#include "document/document.h"
#include "editor/canvas.h"
#include "editor/canvas_mapping.h"
#include "editor/canvas_view.h"
#include "overlay/overlay_window.h"
#include "platform/draw.h"
#include "platform/input_state.h"
#include "platform/screen.h"
#include "platform/scripted/fake_desktop.h"
#include "platform/scripted/scripted_backend.h"
#include "ui/panel.h"

namespace {
constexpr int kDocWidth = 480, kDocHeight = 270, kLayers = 3;
constexpr int kPanelWidth = 1000, kPanelHeight = 920;

// A painted document over a captured picture, the mouse resting inside the canvas.
struct Canvas {
  ScriptedBackend backend;
  FakeDesktop desktop;
  InputState input;
  OverlayWindow overlay;
  Document doc;
  Panel panel;

  Canvas() {
    attachPlatform(&backend, &desktop);
    setScreenMode(1920, 1080, false, false);
    initInputState(input);
    initDocument(doc);
    // Built by hand: a new document would write its first snapshot to disk.
    doc.width = kDocWidth;
    doc.height = kDocHeight;
    doc.cells.assign(1, std::vector<Image*>(kLayers));
    for (int l = 0; l < kLayers; ++l) {
      Image* cell = createImage(kDocWidth, kDocHeight, kBlankPixel);
      // Sparse strokes, the rest blank, as in a drawing in progress.
      for (int i = 0; i < 40; ++i)
        drawLine(cell, (i * 37 + l * 11) % kDocWidth, (i * 53) % kDocHeight, (i * 91) % kDocWidth,
                 (i * 29 + l * 7) % kDocHeight, 0xFF000000u | uint32_t(i * 0x050301 + l * 0x402000));
      fillEllipse(cell, 100 + 120 * l, 135, 40, 0xC0336699);
      doc.cells[0][l] = cell;
    }
    createWorkingImages(doc);
    doc.zoom = 2.0f;
    doc.primaryColor = 0xFF000000;
    overlay.displayImage = createImage(2 * kDocWidth, 2 * kDocHeight);
    for (int y = 0; y < 2 * kDocHeight; ++y)
      for (int x = 0; x < 2 * kDocWidth; ++x) overlay.displayImage->row(y)[x] = 0xFF000000u | uint32_t(x * 131 + y * 7919);
    panel.width = kPanelWidth;
    panel.height = kPanelHeight;
    panel.x = 820;
    panel.y = 20;
    panel.image = createImage(kPanelWidth, kPanelHeight);
    panel.mouseInside = 1;
    doc.canvasPanel = &panel;
    input.mouse.x = panel.x + 400;
    input.mouse.y = panel.y + 300;
  }
  ~Canvas() {
    destroyDocument(doc);
    destroyImage(panel.image);
    destroyImage(overlay.displayImage);
    detachPlatform();
  }
};

void BM_editCanvasPass(benchmark::State& state) {
  Canvas c;
  for (auto _ : state) {
    editCanvas(c.doc, c.input, c.overlay, CanvasMouse::Live);
    benchmark::ClobberMemory();
  }
}

// The document-size part of the pass: the stroke and preview resets and the composed view.
void BM_composition(benchmark::State& state) {
  Canvas c;
  for (auto _ : state) {
    fillImage(c.doc.strokeLayer, kKeyColour);
    fillImage(c.doc.selectionPreview, kBlankPixel);
    composeView(c.doc, false, false);
    benchmark::ClobberMemory();
  }
}

// The same composition as one graphics-layer blit per step.
void BM_composition_blitByBlitReference(benchmark::State& state) {
  Canvas c;
  for (auto _ : state) {
    fillImage(c.doc.strokeLayer, kKeyColour);
    fillImage(c.doc.selectionPreview, kBlankPixel);
    composeViewByBlits(c.doc, false);
    benchmark::ClobberMemory();
  }
}

void BM_clearPanel(benchmark::State& state) {
  Canvas c;
  for (auto _ : state) {
    clearPanelImage(c.panel);
    benchmark::ClobberMemory();
  }
}

// The reference: the reference picture at half the zoom and the view at the zoom.
void BM_twoPanelBlitsReference(benchmark::State& state) {
  Canvas c;
  editCanvas(c.doc, c.input, c.overlay, CanvasMouse::Live);  // a composed view to draw
  for (auto _ : state) {
    drawReference(c.doc, c.panel, c.overlay);
    drawView(c.doc, c.panel);
    benchmark::ClobberMemory();
  }
}
}  // namespace

BENCHMARK(BM_editCanvasPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_composition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_composition_blitByBlitReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_clearPanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_twoPanelBlitsReference)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
