// One main-loop pass with the six panels on a 1920 x 1080 window, and its parts: clearing
// the screen, drawing the panels, presenting (copy to the window) and the see-through shape.
// Each part runs beside a reference: a memset or memcpy of the same pixels, and the plain
// per-pixel key-colour scan the shape would cost without the fused copy.
// The window parts need an X display (DISPLAY); without one they are skipped.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "app/panel_layout.h"
#include "app/startup.h"
#include "platform/draw.h"
#include "platform/screen.h"
#include "platform/scripted/fake_desktop.h"
#include "platform/scripted/scripted_backend.h"
#include "platform/key_mask.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/window_shape.h"
#include "platform/x11/x11_desktop.h"

namespace {

constexpr int W = 1920, H = 1080;

// The real window with typed answers: start-up runs unattended, everything shown is real.
// One answer becomes available at each sleep, as if typed while the program waited.
class AnsweringBackend : public Backend {
 public:
  explicit AnsweringBackend(SdlBackend& real) : real_(real) {}
  std::deque<std::string> answers;

  bool openWindow(int w, int h, bool shaped, bool onTop) override { return real_.openWindow(w, h, shaped, onTop); }
  void moveWindow(int x, int y) override { real_.moveWindow(x, y); }
  void present(const Image& frame, bool keyAreaMayHaveChanged) override { real_.present(frame, keyAreaMayHaveChanged); }
  InputQueue& pendingInput() override {
    // The keys and pointer of whoever runs the benchmark must not steer it; a close still ends it.
    InputQueue& real = real_.pendingInput();
    for (Event e; real.takeEvent(e);)
      if (e.kind == EventKind::Close) input_.pushEvent(EventKind::Close, 0);
    for (std::string ignored; real.takeKey(ignored);) {
    }
    if (!ready_.empty()) input_.pushKey(std::move(ready_));
    ready_.clear();
    return input_;
  }
  bool keyHeld(int) override { return false; }
  void sleep(int) override { nextAnswer(); }  // the pass's fixed 1 ms sleep is left out of the figures
  void sleepUntilKey(int) override { nextAnswer(); }
  uintptr_t nativeHandle() override { return real_.nativeHandle(); }
  void takeFocus() override { real_.takeFocus(); }
  [[noreturn]] void terminate(int status) override {
    real_.terminate(status);
    std::exit(status);
  }

 private:
  void nextAnswer() {
    if (!ready_.empty() || answers.empty()) return;
    ready_ = answers.front();
    answers.pop_front();
  }
  SdlBackend& real_;
  std::string ready_;
  InputQueue input_;
};

bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

// A frame as the loop draws it: see-through, with the six panels (a little content in each).
struct PanelFrame {
  ScriptedBackend backend;
  FakeDesktop desktop;
  PanelSet panels;
  PanelFrame() {
    attachPlatform(&backend, &desktop);
    setScreenMode(W, H, true, true);
    setBackgroundColour(kKeyColour);
    createMainPanels(panels, W, H);
    for (Panel& p : panels.panels)
      for (int i = 0; i < 20; ++i) drawLine(p.image, 0, i * 7, p.width - 1, i * 11, 0xFF808080u + uint32_t(i));
    draw();
  }
  ~PanelFrame() {
    releasePanels(panels);
    detachPlatform();
  }
  void draw() {
    clearScreen();
    drawPanels(panels);
  }
  Image& frame() { return *screenImage(); }
};

// --- clear -------------------------------------------------------------------------------

void BM_Clear(benchmark::State& state) {
  PanelFrame f;
  for (auto _ : state) {
    clearScreen();
    benchmark::DoNotOptimize(f.frame().pixels);
  }
}
BENCHMARK(BM_Clear)->Unit(benchmark::kMicrosecond);

void BM_Clear_ReferenceFill(benchmark::State& state) {
  std::vector<uint32_t> pixels(size_t(W) * H);
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), kKeyColour);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_Clear_ReferenceFill)->Unit(benchmark::kMicrosecond);

// --- panels ------------------------------------------------------------------------------

void BM_DrawPanels(benchmark::State& state) {
  PanelFrame f;
  for (auto _ : state) {
    drawPanels(f.panels);
    benchmark::DoNotOptimize(f.frame().pixels);
  }
}
BENCHMARK(BM_DrawPanels)->Unit(benchmark::kMicrosecond);

void BM_DrawPanels_ReferenceCopy(benchmark::State& state) {
  // The same number of pixels as the six panels hold, copied row by row.
  PanelFrame f;
  std::vector<uint32_t> target(size_t(W) * H);
  for (auto _ : state) {
    for (const Panel& p : f.panels.panels)
      for (int y = 0; y < p.image->height; ++y)
        std::memcpy(target.data() + size_t(y) * W, p.image->row(y), size_t(std::min(p.image->width, W)) * 4);
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_DrawPanels_ReferenceCopy)->Unit(benchmark::kMicrosecond);

// --- shape: the see-through area, without a window ---------------------------------------

void BM_Shape_CopyWatchingKeyArea(benchmark::State& state) {
  PanelFrame f;
  std::vector<uint32_t> target(size_t(W) * H);
  KeyMask mask;
  copyFrameUpdatingMask(f.frame(), target.data(), W * 4, mask);
  int changes = 0;
  for (auto _ : state) changes += copyFrameUpdatingMask(f.frame(), target.data(), W * 4, mask);
  state.counters["changes"] = changes;
}
BENCHMARK(BM_Shape_CopyWatchingKeyArea)->Unit(benchmark::kMicrosecond);

void BM_Shape_ReferenceCopyOnly(benchmark::State& state) {
  PanelFrame f;
  std::vector<uint32_t> target(size_t(W) * H);
  for (auto _ : state) {
    for (int y = 0; y < H; ++y) std::memcpy(target.data() + size_t(y) * W, f.frame().row(y), size_t(W) * 4);
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_Shape_ReferenceCopyOnly)->Unit(benchmark::kMicrosecond);

void BM_Shape_ReferencePlainKeyScan(benchmark::State& state) {
  PanelFrame f;
  for (auto _ : state) {
    int64_t keyPixels = 0;
    for (int y = 0; y < H; ++y) {
      const uint32_t* row = f.frame().row(y);
      for (int x = 0; x < W; ++x) keyPixels += isKeyColour(row[x]);
    }
    benchmark::DoNotOptimize(keyPixels);
  }
}
BENCHMARK(BM_Shape_ReferencePlainKeyScan)->Unit(benchmark::kMicrosecond);

void BM_Shape_Rectangles(benchmark::State& state) {
  PanelFrame f;
  KeyMask mask;
  updateKeyMask(f.frame(), mask);
  size_t count = 0;
  for (auto _ : state) {
    std::vector<ShapeRect> rects = shapeRectangles(mask);
    count = rects.size();
    benchmark::DoNotOptimize(rects.data());
  }
  state.counters["rects"] = double(count);
}
BENCHMARK(BM_Shape_Rectangles)->Unit(benchmark::kMicrosecond);

// --- present on the real window ----------------------------------------------------------

struct Window {
  SdlBackend sdl;
  std::unique_ptr<PanelFrame> frame;
  Image* moved = nullptr;  // the same frame with one panel a pixel to the right
  Window() {
    frame = std::make_unique<PanelFrame>();
    if (!sdl.ok() || !sdl.openWindow(W, H, true, true)) return;
    Panel& p = frame->panels.panels[kColourPanel];
    ++p.x;
    frame->draw();
    moved = copyImage(&frame->frame());
    --p.x;
    frame->draw();
    sdl.present(frame->frame(), true);
  }
  ~Window() { destroyImage(moved); }
  bool ok() const { return moved != nullptr; }
};

void presentBench(benchmark::State& state, bool mayChange, bool alternate) {
  if (!haveDisplay()) return state.SkipWithError("no X display");
  Window w;
  if (!w.ok()) return state.SkipWithError("no window");
  const int before = w.sdl.shapeUpdates();
  bool flip = false;
  for (auto _ : state) {
    w.sdl.present(alternate && (flip = !flip) ? *w.moved : w.frame->frame(), mayChange);
  }
  state.counters["shapeUpdates"] = double(w.sdl.shapeUpdates() - before);
}

void BM_Present_NothingDrawnThatChangesTheKeyArea(benchmark::State& state) { presentBench(state, false, false); }
BENCHMARK(BM_Present_NothingDrawnThatChangesTheKeyArea)->Unit(benchmark::kMicrosecond);

void BM_Present_KeyAreaWatchedButUnchanged(benchmark::State& state) { presentBench(state, true, false); }
BENCHMARK(BM_Present_KeyAreaWatchedButUnchanged)->Unit(benchmark::kMicrosecond);

void BM_Present_KeyAreaChangedEveryPass(benchmark::State& state) { presentBench(state, true, true); }
BENCHMARK(BM_Present_KeyAreaChangedEveryPass)->Unit(benchmark::kMicrosecond);

// --- one whole pass ----------------------------------------------------------------------

void BM_MainLoopPass(benchmark::State& state) {
  if (!haveDisplay()) return state.SkipWithError("no X display");
  namespace fs = std::filesystem;
  const fs::path original = fs::current_path();
  const fs::path work = fs::temp_directory_path() / ("rotopix_bench_" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy(fs::path(ROTOPIX_SOURCE_DIR) / "gui", work / "gui", fs::copy_options::recursive);
  fs::current_path(work);
  {
    SdlBackend sdl;
    AnsweringBackend backend(sdl);
    FakeDesktop desktop;  // no video window: the capture fills its picture
    desktop.monitorList[0].workBottom = H;
    if (sdl.ok()) {
      attachPlatform(&backend, &desktop);
      // Enter at the chooser, no project, a key for the missing video, Enter on the setup screen.
      backend.answers = {"\r", "n", " ", "\r"};
      RotopixState s;
      if (startUp(s, "")) {
        for (auto _ : state) runPass(s);
        state.counters["shapeUpdates"] = sdl.shapeUpdates();
      } else {
        state.SkipWithError("no window");
      }
      detachPlatform();
    } else {
      state.SkipWithError("no SDL video");
    }
  }
  fs::current_path(original);
  fs::remove_all(work);
}
BENCHMARK(BM_MainLoopPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
