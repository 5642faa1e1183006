// A history snapshot of a 48-frame x 3-layer 480 x 270 document after a one-cell change,
// reusing the files of unchanged cells, against writing every cell as the saver without
// its record of written cells does; and the same change saved as a user's project, which
// flushes every file it writes and keeps a journal, to show what that durability costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "document/cell_file_cache.h"
#include "platform/draw.h"
#include "storage/project_save.h"

namespace {

void makeDrawnDocument(Document& d) {
  initDocument(d);
  d.width = 480;
  d.height = 270;
  d.cells.assign(48, std::vector<Image*>(3, nullptr));
  for (int f = 0; f < 48; ++f) {
    for (int l = 0; l < 3; ++l) {
      Image* cell = createImage(480, 270, kBlankPixel);
      const uint32_t colour = 0xFF000000u | uint32_t((f * 3 + l) * 0x10305);
      drawLine(cell, 10 + f * 5, 20 + l * 30, 400 - f * 3, 250 - l * 20, colour);
      fillEllipse(cell, 100 + f * 4, 100 + l * 40, 20 + l * 5, colour);
      d.cells[f][l] = cell;
    }
  }
}

SaveOptions snapshotOptions() {
  SaveOptions options;
  options.snapshot = true;
  return options;
}

void snapshotLoop(benchmark::State& state, Document& d) {
  int n = 0;
  for (auto _ : state) {
    // One stroke's worth of change on one cell, then the snapshot; numbers cycle as after undos.
    setPixel(d.cells[n % 48][n % 3], n % 480, 135, 0xFF000000u | uint32_t(n));
    const bool saved = saveProject(d, "temp", "history" + std::to_string(1 + n % 8), snapshotOptions());
    if (!saved) state.SkipWithError("snapshot could not be written");
    ++n;
  }
}

void BM_SnapshotReusingUnchangedCells(benchmark::State& state) {
  Document d;
  makeDrawnDocument(d);
  saveProject(d, "temp", "history0", snapshotOptions());  // every cell on disk once, as after the first snapshot
  snapshotLoop(state, d);
  destroyDocument(d);
}

void BM_ProjectSaveAfterOneCellChange(benchmark::State& state) {
  Document d;
  makeDrawnDocument(d);
  saveProject(d, "saves", "walk", false);
  int n = 0;
  for (auto _ : state) {
    setPixel(d.cells[n % 48][n % 3], n % 480, 135, 0xFF000000u | uint32_t(n));
    if (!saveProject(d, "saves", "walk", false)) state.SkipWithError("project could not be saved");
    ++n;
  }
  destroyDocument(d);
}

void BM_SnapshotWritingEveryCell(benchmark::State& state) {
  Document d;
  makeDrawnDocument(d);
  d.cellFiles.reset();  // no record of written cells: every cell is encoded
  snapshotLoop(state, d);
  destroyDocument(d);
}

}  // namespace

BENCHMARK(BM_SnapshotReusingUnchangedCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotWritingEveryCell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectSaveAfterOneCellChange)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // A fresh directory of its own, removed afterwards.
  const auto dir = std::filesystem::temp_directory_path() / ("rotopix-snapshot-bench-" + std::to_string(std::random_device{}()));
  std::error_code made;
  if (!std::filesystem::create_directory(dir, made)) return 1;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::current_path(previous);
  std::error_code error;
  std::filesystem::remove_all(dir, error);
  return 0;
}
