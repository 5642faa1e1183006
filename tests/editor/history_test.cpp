#include "editor/history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../storage/temp_dir.h"
#include "editor/document_edit.h"
#include "platform/draw.h"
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
    setPixel(currentCell(doc), x, 1, 0xFF000000);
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
  setPixel(currentCell(doc), 6, 1, 0xFF000000);
  EXPECT_FALSE(recordHistory(doc));
  EXPECT_EQ(doc.historyPosition, 2);
  EXPECT_TRUE(undo(doc));
  EXPECT_EQ(doc.historyPosition, 1);
  // Snapshot 2 on disk is the old branch's; it must not come back as the redo of this one.
  EXPECT_FALSE(redo(doc));
  EXPECT_EQ(doc.historyPosition, 1);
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

}  // namespace
