// What a main-loop pass costs against what changed, at 1920 x 1080 and 3840 x 2160 (where the
// framebuffer is shown twice enlarged), each beside one memcpy of the window's pixels:
//   - a pass with nothing new (goal <= 0.05 of the copy);
//   - a pass drawing one pencil segment, at zoom 1 and zoom 4 (goal <= 1.0);
//   - a pass showing a new 1280 x 720 picture of the player (goal <= 2.0).
// Each in the two runs a user starts: with a saved project (the rotoscoping run: canvas,
// colours, tools, timeline) and without one (the skeleton editor's two panels come too).
// The program runs in-process on the scripted window. As the X11 window does, it lends its
// buffer as the framebuffer, so a present only rechecks the see-through mask in the
// presented rectangles (the X server's own part of a present is not in these figures).
// The desktop's player
// picture changes on demand and is copied into the spare buffer with one memcpy a row.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "editor/document_edit.h"
#include "storage/project_save.h"
#include "platform/draw.h"
#include "platform/screen.h"
#include "platform/shared_picture.h"
#include "platform/scripted/fake_desktop.h"
#include "platform/scripted/scripted_backend.h"
#include "ratio_reporter.h"

namespace {
namespace fs = std::filesystem;

constexpr int kVideoW = 1280, kVideoH = 720;

// The player's picture changes when the bench says so. It is copied as the X11 desktop
// copies it: into the spare of two buffers, then compared and swapped in. One memcpy a row
// stands for the server's copy.
class BenchDesktop : public FakeDesktop {
 public:
  std::unique_ptr<SharedPicture> makeSharedPicture(int width, int height, uint32_t fill) override {
    return HeapSharedPicture::make(width, height, fill);
  }
  bool changed = false;
  int pictureChanged(WindowId) override {
    const bool was = changed;
    changed = false;
    return was ? 1 : 0;
  }
  bool captureWindow(WindowId window, int sourceX, int sourceY, int width, int height, Image& into) override {
    const Image* src = windowContent(window);
    if (!src || sourceX < 0 || sourceY < 0) return false;
    const int w = std::min({width, into.width, src->width - sourceX}), h = std::min({height, into.height, src->height - sourceY});
    for (int y = 0; y < h; ++y) std::memcpy(into.row(y), src->row(sourceY + y) + sourceX, size_t(w) * 4);
    return true;
  }
};

// The program started up on a window of the given size: no project, the capture rectangle
// framed to the player's 1280 x 720; between passes.
struct Program {
  ScriptedBackend backend;
  BenchDesktop desktop;
  std::unique_ptr<RotopixState> state;
  fs::path original, work;
  WindowId video = kNoWindow;
  Image* pictures[2] = {nullptr, nullptr};
  int W, H;
  int docW, docH;

  // With a project: of docW x docH pixels, `frames` frames of `layers` layers, each cell with
  // lines of its own.
  // `panelsOnScreen` false: no panel draws straight on the screen (only the window lends its
  // buffer), for setting the panels' lease against the window's alone.
  Program(int width, int height, bool withProject, int frames = 1, int layers = 1, int docWidth = kVideoW / 2,
          int docHeight = kVideoH / 2, bool panelsOnScreen = true)
      : W(width), H(height), docW(docWidth), docH(docHeight) {
    original = fs::current_path();
    work = fs::temp_directory_path() / ("rotopix_loop_bench_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(fs::path(ROTOPIX_SOURCE_DIR) / "gui", work / "gui", fs::copy_options::recursive);
    // The shipped skeleton, skin and walk, as a user's working folder holds them: the skeleton
    // editor then shows parts that painting changes.
    fs::copy(fs::path(ROTOPIX_SOURCE_DIR) / "data", work, fs::copy_options::recursive);
    fs::current_path(work);
    MonitorInfo& m = desktop.monitorList[0];
    m.right = m.workRight = W;
    m.bottom = m.workBottom = H;
    // As a depth-24 window gives them: alpha 0, and a few pixels of the key colour.
    for (int i = 0; i < 2; ++i) {
      pictures[i] = createImage(kVideoW, kVideoH, 0x00204060 + uint32_t(i) * 0x00101010);
      for (int y = 0; y < kVideoH; y += 7) drawLine(pictures[i], 0, y, kVideoW - 1, (y * 3 + i * 50) % kVideoH, 0x00C0C0C0);
      for (int k = 0; k < 8; ++k)
        fillBox(pictures[i], 100 + 140 * k, 80 + 60 * k + 9 * i, 112 + 140 * k, 86 + 60 * k + 9 * i, 0x00FF00FF);
    }
    video = desktop.addWindow("Bench clip - YouTube", copyImage(pictures[0]));
    backend.lendsScreen = true;
    attachPlatform(&backend, &desktop);
    const int scale = W >= 2560 ? 2 : 1;
    backend.addKeys({"\r"});  // the display chooser
    if (withProject) {
      // A project of half the player's picture: its rectangle is 1280 x 720 from the start.
      Document d;
      initDocument(d);
      newDocument(d, docW, docH);
      for (int l = 1; l < layers; ++l) appendLayer(d);
      for (int f = 1; f < frames; ++f) insertFrameAfter(d);
      for (int f = 0; f < frameCount(d); ++f)
        for (int l = 0; l < layerCount(d); ++l)
          for (int k = 0; k < 40; ++k)
            drawLine(d.cells[size_t(f)][size_t(l)], (k * 37 + f * 11) % docW, (k * 53 + l * 7) % docH,
                     (k * 91 + f * 29 + l * 13) % docW, (k * 17 + f * 5) % docH, 0xFF000000u | uint32_t(0x10305 * (k + 1)));
      d.currentFrame = 0;
      saveProject(d, "saves", "bench", false);
      destroyDocument(d);
      backend.addKeys({"y"});
      backend.typeLine("bench");
    } else {
      // No project: the rectangle's corner dragged to 1280 x 720.
      backend.addKeys({"n"});
      backend.addPress(W - 5, H - 5);
      backend.addRelease(kVideoW * scale, kVideoH * scale);
    }
    backend.addKeys({"\r"});
    state = std::make_unique<RotopixState>();
    if (!startUp(*state, "")) state.reset();
    if (state && !panelsOnScreen)
      for (Panel& panel : state->panels.panels) {
        takeBackScreenLease(panel);
        panel.drawsOnScreen = false;
      }
    settle();
  }
  ~Program() {
    state.reset();
    detachPlatform();
    for (Image* p : pictures) destroyImage(p);
    fs::current_path(original);
    fs::remove_all(work);
  }
  bool ok() const { return state && state->overlay.width == 2 * docW; }
  void settle() {
    for (int i = 0; i < 5 && state; ++i) runPass(*state);
  }
  // A point on the canvas panel, in window coordinates.
  std::pair<int, int> onCanvas(int dx, int dy) const {
    const Panel& c = state->panels.panels[kCanvasPanel];
    const int scale = screenScale();
    return {(c.x + c.width / 2 + dx) * scale, (c.y + c.height / 2 + dy) * scale};
  }
};

const std::vector<std::pair<int, int>> kSizes = {{1920, 1080}, {3840, 2160}};
std::string sizeName(int i) { return std::to_string(kSizes[size_t(i)].first) + "x" + std::to_string(kSizes[size_t(i)].second); }

void BM_ScreenCopy(benchmark::State& state) {
  const auto [w, h] = kSizes[size_t(state.range(0))];
  std::vector<uint32_t> from(size_t(w) * h, 0xFF123456), to(size_t(w) * h);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void BM_IdlePass(benchmark::State& state) {
  const auto [w, h] = kSizes[size_t(state.range(0))];
  Program p(w, h, state.range(1));
  if (!p.ok()) return state.SkipWithError("the program did not start");
  const int before = p.backend.presentCount;
  for (auto _ : state) runPass(*p.state);
  state.counters["presents"] = p.backend.presentCount - before;
}

void pencilBench(benchmark::State& state, float zoom) {
  const auto [w, h] = kSizes[size_t(state.range(0))];
  Program p(w, h, state.range(1));
  if (!p.ok()) return state.SkipWithError("the program did not start");
  p.state->document.zoom = zoom;
  p.state->document.tool = Pencil;
  auto [x, y] = p.onCanvas(-40, -20);
  p.backend.addPress(x, y);
  p.settle();
  int step = 0;
  for (auto _ : state) {
    // Back and forth over a short stroke: one new segment each pass.
    const int dx = (step++ % 16) * 3;
    const int at = step % 32 < 16 ? dx : 45 - dx;
    p.backend.addMove(x + at, y + at / 3);
    runPass(*p.state);
  }
}
void BM_PencilSegmentZoom1(benchmark::State& state) { pencilBench(state, 1.0f); }
void BM_PencilSegmentZoom4(benchmark::State& state) { pencilBench(state, 4.0f); }

void BM_NewCapture(benchmark::State& state) {
  const auto [w, h] = kSizes[size_t(state.range(0))];
  Program p(w, h, state.range(1), 1, 1, kVideoW / 2, kVideoH / 2, state.range(2));
  if (!p.ok()) return state.SkipWithError("the program did not start");
  int shown = 0;
  const uint64_t versionBefore = p.state->overlay.pictureVersion;
  Image*& content = p.desktop.windows[0].content;
  Image* own = content;
  for (auto _ : state) {
    // The player shows its other picture.
    shown ^= 1;
    content = p.pictures[shown];
    p.desktop.changed = true;
    runPass(*p.state);
  }
  content = own;
  state.counters["newPictures"] = double(p.state->overlay.pictureVersion - versionBefore);
}

// A step to the next or the previous frame of 3 frames of 3 layers of 960 x 540, drawn over
// with lines: the passes from the one whose wait takes the key (as a key wakes the wait) to
// the one that shows the other frame.
void BM_FrameStep(benchmark::State& state) {
  const auto [w, h] = kSizes[size_t(state.range(0))];
  Program p(w, h, true, 3, 3, 960, 540);
  if (!p.ok()) return state.SkipWithError("the program did not start");
  int forward = 1;
  for (auto _ : state) {
    const int32_t frame = p.state->document.currentFrame;
    if (frame == 0) forward = 1;
    if (frame == 2) forward = 0;
    p.backend.addKeys({forward ? "." : ","});
    for (int i = 0; i < 4 && p.state->document.currentFrame == frame; ++i) runPass(*p.state);
    if (p.state->document.currentFrame == frame) return state.SkipWithError("the key did not step");
  }
}

}  // namespace

BENCHMARK(BM_FrameStep)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenCopy)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
// Arguments: the size (0, 1) and whether a project was loaded (1) or not (0).
BENCHMARK(BM_IdlePass)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PencilSegmentZoom1)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PencilSegmentZoom4)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMicrosecond);
// The third argument: the canvas and the skeleton view drawing straight on the screen (1) or not.
BENCHMARK(BM_NewCapture)->ArgsProduct({{0, 1}, {1, 0}, {1, 0}})->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(24, 16);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (int i = 0; i < 2; ++i) {
    const std::string size(1, char('0' + i)), copy = "BM_ScreenCopy/" + size;
    for (const char* project : {"1", "0"}) {
      const std::string n = "/" + size + "/" + project;
      std::printf("%s, %s:\n", sizeName(i).c_str(), *project == '1' ? "a project loaded" : "no project (skeleton editor on)");
      reporter.ratio("BM_IdlePass" + n, copy, 0.05);
      reporter.ratio("BM_PencilSegmentZoom1" + n, copy, 1.0);
      reporter.ratio("BM_PencilSegmentZoom4" + n, copy, 1.0);
      // With the canvas and the skeleton view drawing straight on the screen, then without.
      reporter.ratio("BM_NewCapture" + n + "/1", copy, 2.0);
      reporter.ratio("BM_NewCapture" + n + "/0", copy, 2.0);
    }
  }
  benchmark::Shutdown();
}
