#include "editor/history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "../storage/temp_dir.h"
#include "editor/document_edit.h"
#include "platform/draw.h"
#include "storage/png_codec.h"
#include "storage/project_load.h"
#include "storage/project_paths.h"

namespace fs = std::filesystem;

namespace {

class History : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    initDocument(doc);
    ASSERT_TRUE(newDocument(doc, 8, 6));
  }
  void TearDown() override {
    destroyDocument(doc);
    TempDirTest::TearDown();
  }
  // A stroke as the canvas makes one: pixels change, then a snapshot.
  void stroke(int x) {
    setPixel(editedCell(doc), x, 1, 0xFF000000);
    recordHistory(doc);
  }
  uint32_t pixel(int x) { return getPixel(currentCell(doc), x, 1); }
  Document doc;
};

TEST_F(History, WalkBackAndForth) {
  EXPECT_EQ(doc.historyPosition, 1);
  stroke(1);
  stroke(2);
  stroke(3);
  EXPECT_EQ(doc.historyPosition, 4);
  EXPECT_EQ(doc.historyTop, 4);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_TRUE(fs::exists("temp/history" + std::to_string(n) + ".rsc"));
    EXPECT_TRUE(fs::exists("temp/history" + std::to_string(n) + "/history" + std::to_string(n) + "0_0.png"));
  }

  EXPECT_TRUE(undo(doc));
  EXPECT_EQ(doc.historyPosition, 3);
  EXPECT_EQ(pixel(2), 0xFF000000u);
  EXPECT_EQ(pixel(3), kBlankPixel);
  undo(doc);
  undo(doc);
  EXPECT_EQ(doc.historyPosition, 1);
  EXPECT_EQ(pixel(1), kBlankPixel);
  EXPECT_FALSE(undo(doc));  // snapshot 1 is the oldest
  EXPECT_EQ(doc.historyPosition, 1);

  EXPECT_TRUE(redo(doc));
  EXPECT_EQ(doc.historyPosition, 2);
  EXPECT_EQ(pixel(1), 0xFF000000u);
  EXPECT_EQ(pixel(2), kBlankPixel);

  // A new change at 2 of 4 overwrites snapshot 3 and cuts the redo branch.
  stroke(5);
  EXPECT_EQ(doc.historyPosition, 3);
  EXPECT_EQ(doc.historyTop, 3);
  EXPECT_FALSE(redo(doc));
  undo(doc);
  redo(doc);
  EXPECT_EQ(pixel(5), 0xFF000000u);
  EXPECT_EQ(pixel(2), kBlankPixel);
}

TEST_F(History, UndoRestoresGridPositionAndViewButNotTheRest) {
  ASSERT_TRUE(insertFrameAfter(doc));
  EXPECT_EQ(frameCount(doc), 2);
  EXPECT_EQ(doc.currentFrame, 1);
  doc.zoom = 4.0f;
  doc.panX = 12;
  doc.primaryColor = 0xFF336699;
  doc.tool = Brush;
  Image* mask = doc.selectionMask;
  ASSERT_TRUE(undo(doc));
  EXPECT_EQ(frameCount(doc), 1);
  EXPECT_EQ(doc.currentFrame, 0);
  EXPECT_EQ(doc.zoom, 1.0f);
  EXPECT_EQ(doc.panX, 0);
  EXPECT_EQ(doc.primaryColor, 0xFF336699u);
  EXPECT_EQ(doc.tool, Brush);
  EXPECT_EQ(doc.selectionMask, mask);
}

TEST_F(History, UnreadableSnapshotChangesNothing) {
  stroke(1);
  stroke(2);
  // Snapshot 2 damaged, snapshot 4 never written: neither undo nor redo may move.
  for (const char* damage : {"0,0,0,0\r\n0,0,1\r\n0,0\r\n"}) {
    fs::remove("temp/history2.rsc");
    std::ofstream("temp/history2.rsc", std::ios::binary) << damage;
    Image* cell = currentCell(doc);
    EXPECT_FALSE(undo(doc));
    EXPECT_EQ(doc.historyPosition, 3);
    EXPECT_EQ(doc.historyTop, 3);
    EXPECT_EQ(currentCell(doc), cell);
    EXPECT_EQ(pixel(2), 0xFF000000u);
  }
  doc.historyTop = 4;  // as if a snapshot 4 had been recorded and lost
  EXPECT_FALSE(redo(doc));
  EXPECT_EQ(doc.historyPosition, 3);
}

TEST_F(History, UnwrittenSnapshotIsPassedOver) {
  stroke(1);
  stroke(2);
  fs::remove("temp/history2.rsc");  // as a failed snapshot leaves it (a full disk)
  EXPECT_TRUE(undo(doc));
  EXPECT_EQ(doc.historyPosition, 1);
  EXPECT_EQ(pixel(1), kBlankPixel);
  EXPECT_TRUE(redo(doc));
  EXPECT_EQ(doc.historyPosition, 3);
  EXPECT_EQ(pixel(2), 0xFF000000u);
}

TEST_F(History, SnapshotThatCannotBeWrittenIsNeverStoodInFor) {
  stroke(1);
  stroke(2);  // snapshot 3 holds pixels 1 and 2
  undo(doc);
  undo(doc);  // back at 1
  // The next snapshot's folder cannot be used: a plain file has its name.
  fs::remove_all("temp/history2");
  std::ofstream("temp/history2") << "in the way";
  setPixel(editedCell(doc), 6, 1, 0xFF000000);
  EXPECT_FALSE(recordHistory(doc));
  EXPECT_EQ(doc.historyPosition, 2);
  EXPECT_TRUE(undo(doc));
  EXPECT_EQ(doc.historyPosition, 1);
  // Snapshot 2 on disk is the old branch's; it must not come back as the redo of this one.
  EXPECT_FALSE(redo(doc));
  EXPECT_EQ(doc.historyPosition, 1);
}

// What a keeper holds beside the cells comes back with each undo and redo, and a snapshot
// whose state had none does not bring back an earlier branch's file of that number.
TEST_F(History, UndoAndRedoBringBackTheSideFilesOfTheirSnapshot) {
  std::optional<std::string> kept = "\"a.mp4\",0,3\r\n";
  std::string restored = "none";
  SideFileKeeper keeper;
  keeper.suffix = ".video";
  keeper.write = [&kept] { return kept; };
  keeper.read = [&](const std::string* bytes) { restored = bytes ? *bytes : "none"; };
  doc.sideFileKeepers.push_back(keeper);
  stroke(1);  // snapshot 2 holds a.mp4
  kept = "\"b.mp4\",4,2\r\n";
  stroke(2);  // snapshot 3 holds b.mp4
  ASSERT_TRUE(undo(doc));
  EXPECT_EQ(restored, "\"a.mp4\",0,3\r\n");
  ASSERT_TRUE(redo(doc));
  EXPECT_EQ(restored, "\"b.mp4\",4,2\r\n");
  ASSERT_TRUE(undo(doc));
  kept.reset();
  stroke(3);  // a new snapshot 3, of a state without the file
  ASSERT_TRUE(undo(doc));
  ASSERT_TRUE(redo(doc));
  EXPECT_EQ(restored, "none");
}

// Undo brings back a renamed layer and a changed duration, and a frame inserted before
// takes no duration from its neighbours.
TEST_F(History, UndoBringsBackLayerAndFrameRecords) {
  ASSERT_TRUE(appendLayer(doc));
  editedLayer(doc.records, 1).name = "ink";
  editedFrame(doc.records, 0).durationMs = 200;
  recordHistory(doc);
  editedLayer(doc.records, 1).name = "rough";
  editedLayer(doc.records, 1).visible = false;
  ASSERT_TRUE(insertFrameBefore(doc));
  EXPECT_EQ(frameAt(doc.records, 0).durationMs, 0);
  EXPECT_EQ(frameAt(doc.records, 1).durationMs, 200);
  ASSERT_TRUE(undo(doc));
  EXPECT_EQ(frameCount(doc), 1);
  EXPECT_EQ(layerAt(doc.records, 1).name, "ink");
  EXPECT_TRUE(layerAt(doc.records, 1).visible);
  EXPECT_EQ(frameAt(doc.records, 0).durationMs, 200);
  ASSERT_TRUE(redo(doc));
  EXPECT_EQ(layerAt(doc.records, 1).name, "rough");
  EXPECT_EQ(frameAt(doc.records, 1).durationMs, 200);
}

TEST_F(History, SecondRunOverwritesWithoutReading) {
  stroke(1);
  stroke(2);
  destroyDocument(doc);
  initDocument(doc);
  ASSERT_TRUE(newDocument(doc, 4, 4));  // a new run starts again at 1
  EXPECT_EQ(doc.historyPosition, 1);
  std::string line;
  std::getline(std::ifstream("temp/history1.rsc", std::ios::binary), line);
  EXPECT_EQ(line, "4,4,0,0\r");
}

// Undo and redo keep every cell that is the same in the snapshot, wherever it now sits, and
// read only the others; what they give must equal a full load of the snapshot.
TEST_F(History, UndoKeepsTheCellsThatDoNotDifferAndReadsTheRest) {
  struct Case {
    const char* what;
    void (*change)(Document&);
    int decodedByUndo;  // cells the undo must read
    int decodedByRedo;  // and the redo after it: those the undo dropped or replaced
  };
  const Case cases[] = {
      {"one pixel", [](Document& d) { setPixel(editedCell(d), 1, 1, 0xFF00FF00); }, 1, 1},
      {"a frame inserted before", [](Document& d) { insertFrameBefore(d); }, 0, 2},
      {"a layer added", [](Document& d) { appendLayer(d); }, 0, 3},
      {"one cell changed behind our back", [](Document& d) {
         Image* stranger = createImage(d.width, d.height, 0xFF123456);
         const std::string n = std::to_string(d.historyPosition);
         savePng(stranger, "temp/history" + n + "/history" + n + "1_2.png");
         destroyImage(stranger);
       }, 1, 1},
      {"one cell put in place of another of the same size and time", [](Document& d) {
         // A copy of its neighbour's file (one pixel elsewhere): only the file's identity differs.
         const std::string n = std::to_string(d.historyPosition), folder = "temp/history" + n + "/history" + n;
         const std::string cell = folder + "1_2.png", other = cell + ".other";
         fs::copy_file(folder + "1_1.png", other);
         ASSERT_EQ(fs::file_size(other), fs::file_size(cell));
         const auto time = fs::last_write_time(cell);
         fs::rename(other, cell);
         fs::last_write_time(cell, time);
       }, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    destroyDocument(doc);
    fs::remove_all("temp");
    initDocument(doc);
    ASSERT_TRUE(newDocument(doc, 8, 6));
    ASSERT_TRUE(insertFrameAfter(doc));
    ASSERT_TRUE(insertFrameAfter(doc));
    ASSERT_TRUE(appendLayer(doc));
    for (int f = 0; f < 3; ++f)
      for (int l = 0; l < 2; ++l) setPixel(editedCell(doc), f + 3 * l, 2, 0xFF000000u | uint32_t(f * 16 + l));
    recordHistory(doc);
    const int before = doc.historyPosition;
    const std::vector<std::vector<Image*>> cells = doc.cells;
    c.change(doc);
    recordHistory(doc);

    LoadReport report;
    std::string why;
    Document full;
    initDocument(full);
    ASSERT_TRUE(loadProject(full, "temp", historySnapshotName(before)));
    ASSERT_TRUE(loadProject(doc, "temp", historySnapshotName(before), &why, nullptr, nullptr, &report)) << why;
    doc.historyPosition = before;
    EXPECT_EQ(report.cellsDecoded, c.decodedByUndo);
    ASSERT_EQ(frameCount(doc), 3);
    ASSERT_EQ(layerCount(doc), 2);
    int same = 0;
    for (int f = 0; f < 3; ++f)
      for (int l = 0; l < 2; ++l) {
        same += doc.cells[f][l] == cells[f][l];
        for (int y = 0; y < 6; ++y)
          for (int x = 0; x < 8; ++x) ASSERT_EQ(getPixel(doc.cells[f][l], x, y), getPixel(full.cells[f][l], x, y));
      }
    EXPECT_EQ(same, 6 - c.decodedByUndo);
    destroyDocument(full);

    // Redo reads back only what the undo changed.
    ASSERT_TRUE(loadProject(doc, "temp", historySnapshotName(before + 1), &why, nullptr, nullptr, &report)) << why;
    EXPECT_EQ(report.cellsDecoded, c.decodedByRedo);
  }
}

// Beyond the snapshots whose cell lists are kept, undo still keeps the cells that are links of
// the ones in memory, and reads the rest: those edited since, and a file put there by another.
TEST_F(History, FarUndoStillReadsOnlyTheCellsThatDiffer) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "one file replaced behind our back" : "as written");
    destroyDocument(doc);
    fs::remove_all("temp");
    initDocument(doc);
    ASSERT_TRUE(newDocument(doc, 8, 6));
    ASSERT_TRUE(insertFrameAfter(doc));
    ASSERT_TRUE(appendLayer(doc));
    const int far = doc.historyPosition;
    if (replaced) {
      Image* stranger = createImage(8, 6, 0xFF123456);
      const std::string n = std::to_string(far);
      savePng(stranger, "temp/history" + n + "/history" + n + "1_1.png");
      destroyImage(stranger);
    }
    doc.currentFrame = 0;
    doc.currentLayer = 0;
    for (size_t i = 0; i < 2 * kSnapshotListsKept; ++i) stroke(int(i % 8));
    LoadReport report;
    std::string why;
    ASSERT_TRUE(loadProject(doc, "temp", historySnapshotName(far), &why, nullptr, nullptr, &report)) << why;
    EXPECT_EQ(report.cellsDecoded, replaced ? 2 : 1);
    Document full;
    initDocument(full);
    ASSERT_TRUE(loadProject(full, "temp", historySnapshotName(far)));
    for (int f = 0; f < 2; ++f)
      for (int l = 0; l < 2; ++l)
        for (int y = 0; y < 6; ++y)
          for (int x = 0; x < 8; ++x) ASSERT_EQ(getPixel(doc.cells[f][l], x, y), getPixel(full.cells[f][l], x, y));
    destroyDocument(full);
  }
}

}  // namespace
