// One capture of a 1280 x 760 video window, covered by another window, through the path
// rotopix uses (the same picture again, and a new picture each time), beside a bare
// XShmGetImage of the same window (goal: the capture at most 1.5 times that); and the
// program's main-loop pass with its capture every tenth pass beside the same pass with no
// capture at all. Runs on a private Xvfb; the main loop runs on the scripted window with the
// real desktop. On a busy machine: --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true (the fastest repetition of each counts).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "platform/scripted/scripted_backend.h"
#include "ratio_reporter.h"

#include "overlay/overlay_window.h"
#include "platform/screen.h"
#include "platform/x11/x11_desktop.h"
#include "platform/x11/x11_scene.h"

namespace {

constexpr int kWidth = 1280, kHeight = 760;

struct Bench {
  X11Scene* scene = nullptr;
  X11Desktop* desktop = nullptr;
  WindowId video = kNoWindow;
  RotopixState* program = nullptr;  // started up, between passes
};
Bench gBench;  // what the benchmark functions share

// A private Xvfb; DISPLAY points at it afterwards.
pid_t startXvfb() {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    std::string fd = std::to_string(fds[1]);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
          "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return 0;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return pid;
}

// Reference: a bare MIT-SHM copy of the window itself, no redirect, clipping or alpha.
void BM_BareXShmGetImage(benchmark::State& state) {
  for (auto _ : state) {
    if (!gBench.scene->copyBare()) state.SkipWithError("XShmGetImage failed");
    benchmark::DoNotOptimize(gBench.scene->firstBarePixel());
  }
}

// The same reference while the player plays: a new picture before each copy, as below.
void BM_BareXShmGetImageNewPicture(benchmark::State& state) {
  uint32_t seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gBench.scene->repaint(gBench.video, kWidth, kHeight, ++seed);
    state.ResumeTiming();
    if (!gBench.scene->copyBare()) state.SkipWithError("XShmGetImage failed");
    benchmark::DoNotOptimize(gBench.scene->firstBarePixel());
  }
}

// The desktop's capture of the covered window, through the path in use.
void BM_DesktopCaptureWindow(benchmark::State& state) {
  Image* into = createImage(rowWidth(kWidth), kHeight, 0);
  for (auto _ : state) {
    if (!gBench.desktop->captureWindow(gBench.video, 0, 0, kWidth, kHeight, *into)) state.SkipWithError("capture failed");
    benchmark::DoNotOptimize(into->pixels[0]);
  }
  state.SetLabel(gBench.desktop->captureMethod());
  destroyImage(into);
}

// What the main loop calls: the copy out of the window and on into the picture the canvas shows.
void BM_OverlayCapture(benchmark::State& state) {
  OverlayWindow overlay;
  initOverlay(overlay);
  overlay.videoWindow = gBench.video;
  overlay.width = kWidth;
  overlay.height = kHeight;
  rebuildOverlayImages(overlay);
  for (auto _ : state) {
    capture(overlay);
    benchmark::DoNotOptimize(overlay.displayImage->pixels[0]);
  }
  releaseOverlay(overlay);
  // Letting go of the overlay lets go of the window's preparation too: the next bench needs it.
  gBench.desktop->prepareCapture(gBench.video);
}

// The same while the player plays: a new picture before each copy (painted outside the timing).
void BM_OverlayCaptureNewPicture(benchmark::State& state) {
  OverlayWindow overlay;
  initOverlay(overlay);
  overlay.videoWindow = gBench.video;
  overlay.width = kWidth;
  overlay.height = kHeight;
  rebuildOverlayImages(overlay);
  uint32_t seed = 0;
  const uint64_t before = overlay.pictureVersion;
  for (auto _ : state) {
    state.PauseTiming();
    gBench.scene->repaint(gBench.video, kWidth, kHeight, ++seed);
    state.ResumeTiming();
    capture(overlay);
    benchmark::DoNotOptimize(overlay.displayImage->pixels[0]);
  }
  state.counters["newPictures"] = double(overlay.pictureVersion - before);
  releaseOverlay(overlay);
  // Letting go of the overlay lets go of the window's preparation too: the next bench needs it.
  gBench.desktop->prepareCapture(gBench.video);
}

// Reference: the main-loop pass with the capture switched off.
void BM_MainLoopPassWithoutCapture(benchmark::State& state) {
  for (auto _ : state) {
    gBench.program->captureSchedule = CaptureSchedule{false, false, INT64_MAX / 4};  // never due
    runPass(*gBench.program);
  }
  state.SetItemsProcessed(state.iterations());
}

// The main-loop pass with a capture on every pass.
void BM_MainLoopPassCaptureEveryPass(benchmark::State& state) {
  for (auto _ : state) {
    forceCapture(gBench.program->captureSchedule);
    runPass(*gBench.program);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BareXShmGetImage)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_BareXShmGetImageNewPicture)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_DesktopCaptureWindow)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_OverlayCapture)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_OverlayCaptureNewPicture)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_MainLoopPassWithoutCapture)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_MainLoopPassCaptureEveryPass)->Unit(benchmark::kMillisecond)->MinTime(2);

// The program started on the scripted window: Enter at the display chooser, N at
// "Load file: Y/N", Enter to end the video setup. Works in a folder holding a copy of gui/.
bool startProgram(ScriptedBackend& backend, RotopixState& program, const std::filesystem::path& folder) {
  const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::filesystem::copy(root / "gui", folder / "gui", std::filesystem::copy_options::recursive, ec);
  if (ec) return false;
  std::filesystem::current_path(folder, ec);
  backend.addKeys({"\r"});
  backend.addKeys({"n"});
  backend.addKeys({"\r"});
  try {
    return startUp(program, "");
  } catch (...) {
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const pid_t server = startXvfb();
  if (!server) {
    std::fprintf(stderr, "capture_bench: cannot start Xvfb (package xvfb)\n");
    return 1;
  }
  int status = 0;
  {
    X11Scene scene;
    X11Desktop desktop;
    if (!scene.ok()) {
      std::fprintf(stderr, "capture_bench: cannot reach the X server\n");
      status = 1;
    } else {
      gBench = {&scene, &desktop, scene.addWindow("Bench Clip - YouTube", 100, 80, kWidth, kHeight, true)};
      desktop.prepareCapture(gBench.video);
      scene.prepareBareCopy(gBench.video, kWidth, kHeight);
      // Our own window lies over the video, as it does while the user draws.
      scene.addWindow("rotopix", 0, 0, 1920, 1080, false);
      ScriptedBackend backend;
      attachPlatform(&backend, &desktop);
      const std::filesystem::path folder =
          std::filesystem::temp_directory_path() / ("capture_bench_" + std::to_string(getpid()));
      {
        RotopixState program;
        if (startProgram(backend, program, folder) && program.overlay.videoWindow == gBench.video) {
          gBench.program = &program;
          benchmark::Initialize(&argc, argv);
          RatioReporter reporter(28, 29);
          benchmark::RunSpecifiedBenchmarks(&reporter);
          std::printf("\n");
          reporter.ratio("BM_OverlayCapture", "BM_BareXShmGetImage", 1.5);
          reporter.ratio("BM_OverlayCaptureNewPicture", "BM_BareXShmGetImageNewPicture", 1.5);
          benchmark::Shutdown();
        } else {
          std::fprintf(stderr, "capture_bench: the program did not start on the bench's video window\n");
          status = 1;
        }
      }
      detachPlatform();
      std::error_code ec;
      std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
      std::filesystem::remove_all(folder, ec);
    }
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  return status;
}
