// A save reuses the file of every cell that has not changed since this Document last wrote
// or read it; these tests pin that the reuse never puts wrong pixels into a project.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document_fixture.h"
#include "platform/draw.h"
#include "storage/png_codec.h"
#include "storage/project_load.h"
#include "storage/project_save.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class SnapshotReuse : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    makePatternDocument(doc, 6, 5, 2, 2);
  }
  void TearDown() override {
    destroyDocument(doc);
    destroyDocument(other);
    TempDirTest::TearDown();
  }
  bool save(const std::string& name) {
    SaveOptions snapshot;
    snapshot.snapshot = true;
    return saveProject(doc, "temp", name, snapshot);
  }
  bool sameFile(const std::string& a, const std::string& b) { return fs::equivalent(a, b); }
  // Loads temp/name into `other` and compares every cell with doc's current pixels.
  bool holdsCurrentPixels(const std::string& name) {
    destroyDocument(other);
    initDocument(other);
    if (!loadProject(other, "temp", name)) return false;
    for (int f = 0; f < frameCount(doc); ++f) {
      for (int l = 0; l < layerCount(doc); ++l) {
        if (!samePixels(other.cells[f][l], doc.cells[f][l])) return false;
      }
    }
    return true;
  }
  Document doc;
  Document other;
};

TEST_F(SnapshotReuse, OnlyTheChangedCellIsWrittenAgain) {
  ASSERT_TRUE(save("history1"));
  setPixel(doc.cells[1][0], 2, 2, 0xFF00FF00);
  markCellChanged(doc.changes, doc.cells[1][0]);
  ASSERT_TRUE(save("history2"));
  std::vector<std::string> written;
  for (int f = 0; f < 2; ++f) {
    for (int l = 0; l < 2; ++l) {
      const std::string cell = std::to_string(l) + "_" + std::to_string(f) + ".png";
      if (!sameFile("temp/history1/history1" + cell, "temp/history2/history2" + cell)) written.push_back(cell);
    }
  }
  EXPECT_EQ(written, std::vector<std::string>{"0_1.png"});
  EXPECT_TRUE(holdsCurrentPixels("history2"));
}

TEST_F(SnapshotReuse, OverwritingOneSnapshotLeavesTheLinkedOnesAlone) {
  ASSERT_TRUE(save("history1"));
  ASSERT_TRUE(save("history2"));  // every cell shared with history1
  Image* before = copyImage(doc.cells[0][0]);
  setPixel(doc.cells[0][0], 0, 0, 0xFF0000FF);
  markCellChanged(doc.changes, doc.cells[0][0]);
  ASSERT_TRUE(save("history1"));  // as after an undo: the number is written again
  EXPECT_TRUE(holdsCurrentPixels("history1"));
  destroyDocument(other);
  initDocument(other);
  ASSERT_TRUE(loadProject(other, "temp", "history2"));
  EXPECT_TRUE(samePixels(other.cells[0][0], before));
  destroyImage(before);

  // Written again over files that are already links to the same pixels: nothing left behind.
  ASSERT_TRUE(save("history2"));
  ASSERT_TRUE(save("history1"));
  EXPECT_TRUE(holdsCurrentPixels("history2"));
  for (const auto& entry : fs::recursive_directory_iterator("temp")) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

TEST_F(SnapshotReuse, StaleFilesAreNeverReused) {
  ASSERT_TRUE(save("history1"));
  // Changed behind the saver's back: another picture, then a deleted file.
  Image* stranger = createImage(6, 5, 0xFF445566);
  ASSERT_TRUE(savePng(stranger, "temp/history1/history10_0.png"));
  destroyImage(stranger);
  fs::remove("temp/history1/history11_1.png");
  ASSERT_TRUE(save("history2"));
  EXPECT_TRUE(holdsCurrentPixels("history2"));
  EXPECT_FALSE(sameFile("temp/history1/history10_0.png", "temp/history2/history20_0.png"));
}

TEST_F(SnapshotReuse, AUserCellRewrittenInPlaceIsReadAgain) {
  // Another program may write into a file of the user's project without replacing it: the
  // reload must see that, although the file keeps its identity.
  ASSERT_TRUE(saveProject(doc, "saves", "walk", false));
  Image* stranger = createImage(6, 5, 0xFF445566);
  std::vector<unsigned char> png;
  ASSERT_TRUE(encodePng(stranger, png));
  {
    std::ofstream out("saves/walk/walk0_0.png", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  LoadReport report;
  ASSERT_TRUE(loadProject(doc, "saves", "walk", nullptr, nullptr, nullptr, &report));
  EXPECT_EQ(report.cellsDecoded, 1);
  EXPECT_TRUE(samePixels(doc.cells[0][0], stranger));
  destroyImage(stranger);
}

TEST_F(SnapshotReuse, EditedCellsAreWrittenAgainWhateverTheName) {
  ASSERT_TRUE(save("history1"));
  // The same Images with other pixels, then a document of another size under the same name.
  for (auto& frame : doc.cells) {
    for (Image* cell : frame) {
      fillImage(cell, 0xFF101010);
      markCellChanged(doc.changes, cell);
    }
  }
  ASSERT_TRUE(save("history2"));
  EXPECT_TRUE(holdsCurrentPixels("history2"));
  destroyDocument(doc);
  makePatternDocument(doc, 3, 3, 2, 2);
  ASSERT_TRUE(save("history1"));
  EXPECT_TRUE(holdsCurrentPixels("history1"));
}

TEST_F(SnapshotReuse, LoadedCellsReuseTheFilesTheyCameFrom) {
  ASSERT_TRUE(save("history1"));
  destroyDocument(doc);
  initDocument(doc);
  ASSERT_TRUE(loadProject(doc, "temp", "history1"));
  setPixel(doc.cells[0][1], 1, 1, 0xFFABCDEF);
  markCellChanged(doc.changes, doc.cells[0][1]);
  ASSERT_TRUE(save("history2"));
  EXPECT_TRUE(sameFile("temp/history1/history10_0.png", "temp/history2/history20_0.png"));
  EXPECT_FALSE(sameFile("temp/history1/history11_0.png", "temp/history2/history21_0.png"));
  EXPECT_TRUE(holdsCurrentPixels("history2"));
}

TEST_F(SnapshotReuse, CellsReadFromOtherKindsOfFileAreWrittenAsRgbaPngs) {
  ASSERT_TRUE(save("history1"));
  ASSERT_TRUE(savePng(doc.cells[0][0], "temp/history1/history10_0.png", false));  // opaque RGB
  destroyDocument(doc);
  initDocument(doc);
  ASSERT_TRUE(loadProject(doc, "temp", "history1"));
  ASSERT_TRUE(save("history2"));
  EXPECT_FALSE(sameFile("temp/history1/history10_0.png", "temp/history2/history20_0.png"));
  EXPECT_EQ(static_cast<unsigned char>(fileBytes("temp/history2/history20_0.png")[25]), 6);  // RGBA
  EXPECT_TRUE(sameFile("temp/history1/history10_1.png", "temp/history2/history20_1.png"));
}

TEST_F(SnapshotReuse, UserProjectsGetCopiesNotLinks) {
  ASSERT_TRUE(save("history1"));
  ASSERT_TRUE(saveProject(doc, "saves", "walk", false));
  // The same document under a second name: editing one project's file elsewhere must not change the other.
  ASSERT_TRUE(saveProject(doc, "saves", "run", false));
  for (const char* copy : {"temp/history1/history10_0.png", "saves/run/run0_0.png"}) {
    EXPECT_FALSE(sameFile(copy, "saves/walk/walk0_0.png")) << copy;
    EXPECT_EQ(fileBytes(copy), fileBytes("saves/walk/walk0_0.png")) << copy;
  }
}

}  // namespace
