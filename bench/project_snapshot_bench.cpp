// The cost of a change on a project of 24, 120, 480 and 1,000 cells of 960 x 540, and of
// 10,000 cells of 240 x 135 (10,000 of the larger would not fit in memory): an undo snapshot
// after a one-pixel change, an undo over one changed cell and a Ctrl+S after a one-pixel
// change, each against encoding (or decoding) one cell of the same size. Flat figures mean the
// cost follows the change, not the project.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/picture_memory.h"
#include "ratio_reporter.h"
#include "storage/png_codec.h"
#include "storage/project_load.h"
#include "storage/project_save.h"

namespace {

constexpr int kLayers = 4;
const SaveOptions kSnapshot = [] {
  SaveOptions options;
  options.snapshot = true;
  return options;
}();

// The same drawing at every size: coordinates are in 960 x 540 units, scaled to the cell.
void drawCell(Image* cell, int f, int l) {
  const uint32_t colour = 0xFF000000u | uint32_t((f * 3 + l) * 0x10305);
  auto x = [&](int v) { return v * cell->width / 960; };
  auto y = [&](int v) { return v * cell->height / 540; };
  drawLine(cell, x(10 + f % 90 * 5), y(20 + l * 30), x(900 - f % 90 * 3), y(500 - l * 20), colour);
  fillEllipse(cell, x(200 + f % 90 * 4), y(200 + l * 60), x(40 + l * 10), colour);
  fillBox(cell, x(600), y(300 + l * 20), x(700 + f % 50), y(380 + l * 20), colour ^ 0x00FFFFFF);
}

// cells / 4 frames of 4 layers of the given width (16:9), each cell drawn and marked as an edit would.
void makeDocument(Document& d, int cells, int width) {
  initDocument(d);
  d.width = width;
  d.height = width * 9 / 16;
  d.cells.assign(size_t(cells / kLayers), std::vector<Image*>(kLayers, nullptr));
  for (int f = 0; f < cells / kLayers; ++f) {
    for (int l = 0; l < kLayers; ++l) {
      Image* cell = createImage(d.width, d.height, kBlankPixel);
      drawCell(cell, f, l);
      d.cells[f][l] = cell;
      markCellChanged(d.changes, cell);
    }
  }
}

void touchOneCell(Document& d, int n) {
  Image* cell = d.cells[size_t(n) % d.cells.size()][size_t(n) % kLayers];
  setPixel(cell, n % cell->width, cell->height / 4, 0xFF000000u | uint32_t(n));
  markCellChanged(d.changes, cell);
}

// The error_code overload keeps a failed removal from throwing, and a path that does not exist is
// no error, so this can also run before the first save.
void removeQuietly(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
}

void snapshotAfterOnePixel(benchmark::State& state) {
  Document d;
  makeDocument(d, int(state.range(0)), int(state.range(1)));
  removeQuietly("temp");
  saveProject(d, "temp", "history1", kSnapshot);
  int n = 1;
  for (auto _ : state) {
    touchOneCell(d, n);
    ++n;
    if (!saveProject(d, "temp", "history" + std::to_string(n), kSnapshot)) state.SkipWithError("snapshot not written");
  }
  destroyDocument(d);
  removeQuietly("temp");
}

void undoOverOneCell(benchmark::State& state) {
  Document d;
  makeDocument(d, int(state.range(0)), int(state.range(1)));
  removeQuietly("temp");
  saveProject(d, "temp", "history1", kSnapshot);
  touchOneCell(d, 7);
  saveProject(d, "temp", "history2", kSnapshot);
  int n = 0;
  for (auto _ : state) {
    // Undo and redo in turn: each reads the one cell in which the two snapshots differ.
    LoadReport report;
    if (!loadProject(d, "temp", n++ % 2 ? "history2" : "history1", nullptr, nullptr, nullptr, &report) || report.cellsDecoded != 1)
      state.SkipWithError("undo read more or less than one cell");
  }
  destroyDocument(d);
  removeQuietly("temp");
}

void saveAfterOnePixel(benchmark::State& state) {
  Document d;
  makeDocument(d, int(state.range(0)), int(state.range(1)));
  removeQuietly("saves");
  saveProject(d, "saves", "walk", false);
  int n = 1;
  for (auto _ : state) {
    touchOneCell(d, n++);
    if (!saveProject(d, "saves", "walk", false)) state.SkipWithError("save failed");
  }
  destroyDocument(d);
  removeQuietly("saves");
}

Image* drawnCell(int width) {
  Image* cell = createImage(width, width * 9 / 16, kBlankPixel);
  drawCell(cell, 5, 1);
  return cell;
}

void oneCellEncode(benchmark::State& state) {
  Image* cell = drawnCell(int(state.range(0)));
  std::vector<unsigned char> png;
  for (auto _ : state) {
    encodePng(cell, png);
    benchmark::DoNotOptimize(png.data());
  }
  destroyImage(cell);
}

void oneCellDecode(benchmark::State& state) {
  Image* cell = drawnCell(int(state.range(0)));
  savePng(cell, "decode_reference.png");
  for (auto _ : state) destroyImage(loadPicture("decode_reference.png"));
  destroyImage(cell);
  removeQuietly("decode_reference.png");
}

#define STATS ComputeStatistics("min", fastest)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly()
// Cells and cell width.
#define SIZES Args({24, 960})->Args({120, 960})->Args({480, 960})->Args({1000, 960})->Args({10000, 240})
BENCHMARK(snapshotAfterOnePixel)->SIZES->STATS;
BENCHMARK(undoOverOneCell)->SIZES->STATS;
BENCHMARK(saveAfterOnePixel)->SIZES->STATS;
BENCHMARK(oneCellEncode)->Arg(960)->Arg(240)->STATS;
BENCHMARK(oneCellDecode)->Arg(960)->Arg(240)->STATS;

}  // namespace

int main(int argc, char** argv) {
  keepFreedPicturesForReuse();  // as rotopix itself does
  // A fresh directory of its own, removed afterwards.
  const auto dir =
      std::filesystem::temp_directory_path() / ("rotopix-snapshot-bench-" + std::to_string(std::random_device{}()));
  std::error_code made;
  if (!std::filesystem::create_directory(dir, made)) return 1;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(28, 13);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (const char* size : {"24/960", "120/960", "480/960", "1000/960", "10000/240"}) {
    const std::string suffix = std::string("/") + size + "/repeats:3";
    const std::string width = std::string(size).substr(std::string(size).find('/'));
    reporter.ratio("snapshotAfterOnePixel" + suffix, "oneCellEncode" + width + "/repeats:3", 1.2);
    reporter.ratio("undoOverOneCell" + suffix, "oneCellDecode" + width + "/repeats:3", 1.2);
    reporter.ratio("saveAfterOnePixel" + suffix, "oneCellEncode" + width + "/repeats:3", 2.0);
  }
  benchmark::Shutdown();
  std::filesystem::current_path(previous);
  std::error_code error;
  std::filesystem::remove_all(dir, error);
  return 0;
}
