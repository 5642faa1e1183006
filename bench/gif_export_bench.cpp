// GIF export of 120 frames of 320 x 180 at scale 4: rotopix's export (reading the project,
// composing, choosing the palette, encoding) against ImageMagick's convert making the same
// GIF from the same frames as PNGs (the composed frames, enlarged with -sample). Both outputs
// are decoded again and must have 120 frames of 1280 x 720; the sizes are reported beside the times.
//   build/bench/gif_export_bench [--benchmark_repetitions=3]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "cli/cli_main.h"
#include "document/document.h"
#include "platform/draw.h"
#include "ratio_reporter.h"
#include "storage/project_save.h"

namespace fs = std::filesystem;

namespace {

// Times a GIF export end to end, rotopix's own against ImageMagick's convert, on the same
// synthetic animation. main works in a fresh temporary folder, since the steps hand files to each
// other by relative path: makeProject saves the project, a first export turns it into PNG frames
// for convert, and then both benchmarks write their GIFs. Each GIF is decoded and checked after
// its timed loop, and main compares times and sizes before deleting the folder.
constexpr int kFrames = 120, kWidth = 320, kHeight = 180;

// A walk cycle as an animator leaves it: a figure and a ball in front (layer 0), scrolling
// ground and hills behind (layer 1), sky left transparent.
void makeProject() {
  Document d;
  initDocument(d);
  d.width = kWidth;
  d.height = kHeight;
  for (int f = 0; f < kFrames; ++f) {
    Image* front = createImage(kWidth, kHeight, kBlankPixel);
    Image* back = createImage(kWidth, kHeight, kBlankPixel);
    for (int x = 0; x < kWidth; ++x) {
      // The sine keeps the ridge between rows 88 and 112, and f * 2 scrolls it two pixels a frame.
      // The column below is filled down to row 139, where the ground takes over at 140.
      const int hill = 100 + int(12 * std::sin((x + f * 2) / 23.0));
      fillBox(back, x, hill, x, 139, 0xFF3D7A3A);
      // Tiles 16 wide and 8 high scroll four pixels a frame, twice as fast as the hills. At x = 0,
      // y = 140 the sum is 0 + 17 in frame 0, odd, and 1 + 17 in frame 4, even, so the colour
      // changes.
      for (int y = 140; y < kHeight; ++y)
        setPixel(back, x, y, ((x + f * 4) / 16 + y / 8) % 2 ? 0xFF8A5A2B : 0xFF6E4620);
    }
    // The figure walks from x = 40 to 278 over the 120 frames, which keeps it inside the picture.
    // step swings between -1 and 1, and its opposite signs below spread the two legs and the two
    // arms apart.
    const double cx = 40 + f * 2, step = std::sin(f * 0.5);
    fillEllipse(front, cx, 70, 9, 0xFFF2C9A0);
    fillBox(front, cx - 6, 80, cx + 6, 110, 0xFF2855A8);
    drawLine(front, cx, 110, cx - 10 * step, 138, 0xFF1C1C28);
    drawLine(front, cx, 110, cx + 10 * step, 138, 0xFF1C1C28);
    drawLine(front, cx - 6, 85, cx - 14 * step, 100, 0xFFF2C9A0);
    drawLine(front, cx + 6, 85, cx + 14 * step, 100, 0xFFF2C9A0);
    // The absolute value turns the sine into bounces: the ball's centre rises from row 130 to at
    // most row 70 and never sinks below its starting height.
    fillEllipse(front, 260 - f, 130 - std::fabs(std::sin(f * 0.2)) * 60, 6, 0xFFE03C31);
    // The order sets the layers, front at 0 and back at 1. The images now belong to the document,
    // so nothing here destroys them one by one.
    d.cells.push_back({front, back});
  }
  saveProject(d, "saves", "walk", false);
  destroyDocument(d);
}

// Runs the command line inside this process. The words are taken by value because argv needs
// writable characters that stay alive until the call returns.
int rotopix(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  return runCommandLine(static_cast<int>(argv.size()), argv.data());
}

// identify prints one line per frame, so counting lines counts frames. %W and %H give the canvas
// size, not that of the frame's own rectangle, so a frame stored as a smaller changed area still
// passes.
bool decodedFramesRight(const std::string& gif) {
  const std::string command = "identify -format '%W %H\\n' " + gif + " > frames.txt 2>/dev/null";
  if (std::system(command.c_str()) != 0) return false;
  std::FILE* file = std::fopen("frames.txt", "r");
  int frames = 0, w = 0, h = 0;
  bool sizes = true;
  while (file && std::fscanf(file, "%d %d", &w, &h) == 2) {
    ++frames;
    sizes = sizes && w == kWidth * 4 && h == kHeight * 4;
  }
  if (file) std::fclose(file);
  return frames == kFrames && sizes;
}

void report(benchmark::State& state, const std::string& gif) {
  std::error_code error;
  state.counters["bytes"] = double(fs::file_size(gif, error));
  if (!decodedFramesRight(gif)) state.SkipWithError(("not 120 frames of 1280 x 720: " + gif).c_str());
}

void BM_RotopixExport(benchmark::State& state) {
  for (auto _ : state) {
    if (rotopix({"rotopix", "export", "saves/walk.rsc", "ours.gif", "--scale", "4", "--fps", "12"}) != 0)
      state.SkipWithError("rotopix export failed");
  }
  report(state, "ours.gif");
}

void BM_ImageMagickConvert(benchmark::State& state) {
  for (auto _ : state) {
    // A delay of 100 ticks at 1200 per second is 1/12 s, matching --fps 12 above, and 400% matches
    // --scale 4. The shell expands the pattern to the PNGs main exported beforehand.
    if (std::system("convert -delay 100x1200 -loop 0 -dispose Background frames/walk_*.png -sample 400% "
                    "reference.gif") != 0)
      state.SkipWithError("convert failed");
  }
  report(state, "reference.gif");
}

}  // namespace

// Real time is needed because convert works in a child process, whose CPU time is not counted as
// this one's. UseRealTime and Iterations(1) also add the "/iterations:1/real_time" suffix that
// main's lookups must spell out.
BENCHMARK(BM_RotopixExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->ComputeStatistics("min", fastest);
BENCHMARK(BM_ImageMagickConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->ComputeStatistics("min", fastest);

int main(int argc, char** argv) {
  const auto dir = fs::temp_directory_path() / ("rotopix-gif-bench-" + std::to_string(std::random_device{}()));
  std::error_code made;
  // create_directory returns false for a folder that already exists too, so a run never shares or
  // later deletes someone else's folder.
  if (!fs::create_directory(dir, made)) return 1;
  const auto previous = fs::current_path();
  fs::current_path(dir);
  makeProject();
  // The reference's input: the same frames composed, at their own size.
  int status = rotopix({"rotopix", "export", "saves/walk.rsc", "frames"});
  if (status == 0 && std::system("convert -version > /dev/null 2>&1") != 0) {
    std::fprintf(stderr, "ImageMagick's convert is not installed\n");
    status = 1;
  }
  if (status == 0) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(40, 45);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("BM_RotopixExport/iterations:1/real_time", "BM_ImageMagickConvert/iterations:1/real_time", 1.0);
    const double oursTime = reporter.times["BM_RotopixExport/iterations:1/real_time"];
    const double theirTime = reporter.times["BM_ImageMagickConvert/iterations:1/real_time"];
    if (oursTime > 0) std::printf("convert takes %.1f times as long as rotopix export\n", theirTime / oursTime);
    std::error_code sized;
    const double ours = double(fs::file_size("ours.gif", sized)), theirs = double(fs::file_size("reference.gif", sized));
    if (!sized)
      std::printf("bytes: ours %.0f, convert %.0f, ours / convert = %.3f (goal <= 1: %s)\n", ours, theirs, ours / theirs,
                  ours <= theirs ? "met" : "missed");
    benchmark::Shutdown();
  }
  // Leaves the folder before removing it; this also runs when the export failed or convert is
  // absent.
  fs::current_path(previous);
  std::error_code error;
  fs::remove_all(dir, error);
  return status;
}
