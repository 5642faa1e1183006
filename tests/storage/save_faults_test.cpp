// Saves that fail part-way, as on a full disk: whatever file the write stops in, the project
// saved before still loads whole and unchanged, no temporary file is left behind, and the
// failure says which file could not be written.
#include <gtest/gtest.h>

#include "document_fixture.h"
#include "file_size_limit.h"
#include "platform/draw.h"
#include "storage/png_codec.h"
#include "storage/project_load.h"
#include "storage/project_save.h"
#include "storage/system_reason.h"
#include "temp_dir.h"

namespace {
namespace fs = std::filesystem;

class SaveFaults : public TempDirTest {
 protected:
  void TearDown() override {
    destroyDocument(saved);
    destroyDocument(next);
    TempDirTest::TearDown();
  }
  Document saved, next;
};

// The bytes each file of a save will hold, in the order the save writes them.
std::vector<size_t> plannedSizes(const Document& d, bool scaled) {
  std::vector<size_t> sizes;
  std::vector<unsigned char> png;
  for (const auto& frame : d.cells)
    for (const Image* cell : frame) sizes.push_back(encodePng(cell, png) ? png.size() : 0);
  if (scaled) {
    for (const auto& frame : d.cells)
      for (const Image* cell : frame) {
        Image* big = createImage(cell->width * 6, cell->height * 6, 0);
        for (int y = 0; y < big->height; ++y)
          for (int x = 0; x < big->width; ++x) big->row(y)[x] = cell->row(y / 6)[x / 6];
        sizes.push_back(encodePng(big, png) ? png.size() : 0);
        destroyImage(big);
      }
  }
  for (const SideFile& side : planSideFiles(d, {})) sizes.push_back(side.bytes.size());
  sizes.push_back(projectFileText(d).size());
  return sizes;
}

::testing::AssertionResult sameProject(const Document& disk, const Document& d) {
  if (disk.width != d.width || disk.height != d.height || frameCount(disk) != frameCount(d) ||
      layerCount(disk) != layerCount(d))
    return ::testing::AssertionFailure() << "another shape on disk";
  for (int f = 0; f < frameCount(d); ++f)
    for (int l = 0; l < layerCount(d); ++l)
      for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
          if (disk.cells[f][l]->row(y)[x] != d.cells[f][l]->row(y)[x])
            return ::testing::AssertionFailure() << "cell (" << f << ", " << l << ") differs";
  return ::testing::AssertionSuccess();
}

bool anyTemporaryFiles(const std::string& dir) {
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.path().extension() == ".tmp") return true;
  return false;
}

TEST_F(SaveFaults, WriteFailingInAnyFileLeavesTheSavedProjectWhole) {
  if (!FileSizeLimit::available()) GTEST_SKIP() << "needs a per-process file size limit";
  makePatternDocument(saved, 8, 6, 2, 2);
  // The next version has another grid, plain cells and one noisy cell, whose PNG (and
  // scaled PNG) is the largest file: a limit just below it stops the save in that file.
  makePatternDocument(next, 8, 6, 3, 2);
  for (auto& frame : next.cells)
    for (Image* cell : frame) fillImage(cell, 0xFF336699);
  paintPattern(next.cells[1][1], 7);
  const std::vector<std::string> paths = projectSavePaths(next, "saves", "walk", true);
  const std::vector<size_t> sizes = plannedSizes(next, true);
  ASSERT_EQ(paths.size(), sizes.size());
  const size_t noisyCell = 1 * 2 + 1, noisyScaled = noisyCell + 6;
  for (const size_t failing : {noisyCell, noisyScaled}) {
    SCOPED_TRACE(paths[failing]);
    fs::remove_all("saves");
    ASSERT_TRUE(saveProject(saved, "saves", "walk", false));
    size_t limit = 0;
    for (size_t i = 0; i < failing; ++i) limit = std::max(limit, sizes[i]);
    ASSERT_GT(sizes[failing], limit) << "the failing file must be the largest so far";
    const bool scaled = failing >= noisyScaled;
    std::string why;
    {
      FileSizeLimit full(limit);
      EXPECT_FALSE(saveProject(next, "saves", "walk", scaled, &why));
    }
    EXPECT_NE(why.find(paths[failing] + " cannot be written"), std::string::npos) << why;
    EXPECT_NE(why.find("the saved project was left as it was"), std::string::npos) << why;
    // The system's own reason for the write that failed ends the message.
    const std::string reason = ": " + systemReasonText(EFBIG);
    EXPECT_EQ(why.substr(why.size() - std::min(why.size(), reason.size())), reason) << why;
    EXPECT_FALSE(anyTemporaryFiles("saves"));
    Document disk;
    initDocument(disk);
    ASSERT_TRUE(loadProject(disk, "saves", "walk", &why)) << why;
    EXPECT_TRUE(sameProject(disk, saved));
    destroyDocument(disk);
  }
  // Once there is room again the same save goes through.
  ASSERT_TRUE(saveProject(next, "saves", "walk", true));
  Document disk;
  initDocument(disk);
  ASSERT_TRUE(loadProject(disk, "saves", "walk"));
  EXPECT_TRUE(sameProject(disk, next));
  destroyDocument(disk);
}

// A snapshot whose one changed cell cannot be written: the unchanged cells already linked
// under their names go again, and no project file names a half-written folder.
TEST_F(SaveFaults, SnapshotFailingInItsChangedCellLeavesNothingOfIt) {
  if (!FileSizeLimit::available()) GTEST_SKIP() << "needs a per-process file size limit";
  makePatternDocument(saved, 8, 6, 3, 2);
  SaveOptions snapshot;
  snapshot.snapshot = true;
  ASSERT_TRUE(saveProject(saved, "temp", "history1", snapshot));
  Image* before = copyImage(saved.cells[1][1]);
  paintPattern(saved.cells[1][1], 7);
  markCellChanged(saved.changes, saved.cells[1][1]);
  std::vector<unsigned char> png;
  ASSERT_TRUE(encodePng(saved.cells[1][1], png));
  std::string why;
  {
    FileSizeLimit full(png.size() - 1);
    EXPECT_FALSE(saveProject(saved, "temp", "history2", snapshot, &why));
  }
  EXPECT_NE(why.find("temp/history2/history21_1.png cannot be written"), std::string::npos) << why;
  EXPECT_FALSE(fs::exists("temp/history2.rsc"));
  EXPECT_TRUE(fs::is_empty("temp/history2"));
  Document disk;
  initDocument(disk);
  ASSERT_TRUE(loadProject(disk, "temp", "history1", &why)) << why;
  EXPECT_TRUE(samePixels(disk.cells[1][1], before));
  destroyDocument(disk);
  destroyImage(before);
  // With room again the same snapshot goes through, sharing the unchanged cells.
  ASSERT_TRUE(saveProject(saved, "temp", "history2", snapshot));
  EXPECT_TRUE(fs::equivalent("temp/history1/history10_0.png", "temp/history2/history20_0.png"));
  EXPECT_FALSE(anyTemporaryFiles("temp"));
}

}  // namespace
