/*
 * Checks what edits of a document's grid of frames and layers leave behind: the cells, the working
 * images and the position in the undo history. The calls run against real files, with snapshots in
 * temp/ and projects in saves/ under the working directory. The fixture holds one document and the
 * list of pictures lent to it, which it frees itself. Many checks compare image pointers rather
 * than pixels, because whether an image is kept, moved or remade is part of what is tested.
 */
#include "editor/document_edit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../storage/temp_dir.h"
#include "editor/history.h"
#include "editor/open_project.h"
#include "platform/draw.h"
#include "storage/project_load.h"
#include "storage/project_save.h"

namespace fs = std::filesystem;

namespace {

// Compares exact values, alpha included, and stops at the first pixel that differs.
bool filled(const Image* image, uint32_t colour) {
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      if (image->row(y)[x] != colour) return false;
    }
  }
  return true;
}

// The base class is set up first and torn down last, so the document lives entirely within its
// directory.
class DocumentEdit : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    initDocument(doc);
  }
  void TearDown() override {
    destroyDocument(doc);
    for (Image* image : parts) destroyImage(image);
    TempDirTest::TearDown();
  }
  // A document of n frames x 1 layer, frame f marked by pixel (0, 0) = f + 1.
  void framesMarked(int n) {
    // Pixels are set after all the inserts, so no snapshot holds the marks. Each insert moves to
    // the new frame, so tests that need a certain current frame set it themselves. With n = 3 the
    // marks are 0xFF000001 to 0xFF000003.
    ASSERT_TRUE(newDocument(doc, 4, 3));
    for (int f = 1; f < n; ++f) ASSERT_TRUE(insertFrameAfter(doc));
    for (int f = 0; f < n; ++f) setPixel(doc.cells[f][0], 0, 0, 0xFF000000u + f + 1);
  }
  uint32_t mark(int frame) { return getPixel(doc.cells[frame][0], 0, 0); }
  // Makes pictures of the one size attachImageList accepts. The fixture keeps the pointers too, so
  // a test must not destroy them.
  std::vector<Image*> makeParts(int n, uint32_t colour) {
    std::vector<Image*> made;
    for (int i = 0; i < n; ++i) made.push_back(createImage(100, 100, colour));
    parts.insert(parts.end(), made.begin(), made.end());
    return made;
  }
  Document doc;
  std::vector<Image*> parts;
};

// Colour and tool are set beforehand because they belong to the user's session and must survive a
// new document.
TEST_F(DocumentEdit, NewDocumentIsOneBlankCellAndSnapshotOne) {
  doc.primaryColor = 0xFF010203;
  doc.tool = Line;
  ASSERT_TRUE(newDocument(doc, 480, 270));
  ASSERT_EQ(frameCount(doc), 1);
  ASSERT_EQ(layerCount(doc), 1);
  EXPECT_TRUE(filled(doc.cells[0][0], kBlankPixel));
  EXPECT_TRUE(filled(doc.selectionMask, kSelected));
  EXPECT_TRUE(filled(doc.strokeLayer, kKeyColour));
  EXPECT_EQ(doc.viewImage->width, 480);
  EXPECT_EQ(doc.zoom, 1.0f);
  EXPECT_EQ(doc.historyPosition, 1);
  EXPECT_TRUE(fs::exists("temp/history1/history10_0.png"));
  EXPECT_EQ(doc.primaryColor, 0xFF010203u);
  EXPECT_EQ(doc.tool, Line);
}

// Width and height are raised to 1 separately, so 0 x -5 becomes 1 x 1.
TEST_F(DocumentEdit, NewDocumentOfNoSizeGetsOnePixel) {
  ASSERT_TRUE(newDocument(doc, 0, -5));
  EXPECT_EQ(doc.width, 1);
  EXPECT_EQ(doc.height, 1);
  EXPECT_EQ(doc.cells[0][0]->width, 1);
}

TEST_F(DocumentEdit, InsertFrameAfterTheLast) {
  framesMarked(3);
  doc.currentFrame = 2;
  const int before = doc.historyPosition;
  ASSERT_TRUE(insertFrameAfter(doc));
  ASSERT_EQ(frameCount(doc), 4);
  EXPECT_EQ(mark(0), 0xFF000001u);
  EXPECT_EQ(mark(2), 0xFF000003u);
  EXPECT_TRUE(filled(doc.cells[3][0], kBlankPixel));
  EXPECT_EQ(doc.currentFrame, 3);
  EXPECT_EQ(doc.historyPosition, before + 1);
}

TEST_F(DocumentEdit, InsertFrameBeforeTheFirstMovesTheOthersUp) {
  framesMarked(3);
  // Kept to tell a moved frame from a copy with equal pixels.
  Image* first = doc.cells[0][0];
  doc.currentFrame = 0;
  const int before = doc.historyPosition;
  ASSERT_TRUE(insertFrameBefore(doc));
  ASSERT_EQ(frameCount(doc), 4);
  EXPECT_TRUE(filled(doc.cells[0][0], kBlankPixel));
  EXPECT_EQ(doc.cells[1][0], first);  // moved, not copied
  EXPECT_EQ(mark(3), 0xFF000003u);
  // The number stays 0 but now means the new blank frame; the old first frame is frame 1.
  EXPECT_EQ(doc.currentFrame, 0);
  EXPECT_EQ(doc.historyPosition, before + 1);
}

TEST_F(DocumentEdit, AppendLayerGivesEveryFrameABlankLastLayer) {
  framesMarked(2);
  const int before = doc.historyPosition;
  ASSERT_TRUE(appendLayer(doc));
  ASSERT_EQ(layerCount(doc), 2);
  EXPECT_EQ(mark(1), 0xFF000002u);
  EXPECT_TRUE(filled(doc.cells[0][1], kBlankPixel));
  EXPECT_TRUE(filled(doc.cells[1][1], kBlankPixel));
  EXPECT_EQ(doc.currentLayer, 0);
  EXPECT_EQ(doc.historyPosition, before + 1);
}

TEST_F(DocumentEdit, GridStopsGrowingAtItsLimits) {
  struct Case {
    int frames, layers;
    bool (*grow)(Document&);
  } cases[] = {{1, kMaxLayers, appendLayer}, {kMaxFrames, 1, insertFrameAfter}, {kMaxFrames, 1, insertFrameBefore}};
  for (const Case& c : cases) {
    // Frees the previous case's grid and starts again from history position 0.
    destroyDocument(doc);
    initDocument(doc);
    doc.width = doc.height = 1;
    // The grid is built by hand, without recording snapshots, so a position still at 0 below shows
    // that the refused call recorded nothing either.
    doc.cells.assign(c.frames, std::vector<Image*>());
    for (auto& frame : doc.cells) {
      for (int l = 0; l < c.layers; ++l) frame.push_back(createImage(1, 1, kBlankPixel));
    }
    EXPECT_FALSE(c.grow(doc));
    EXPECT_EQ(frameCount(doc), c.frames);
    EXPECT_EQ(layerCount(doc), c.layers);
    EXPECT_EQ(doc.historyPosition, 0);
  }
}

TEST_F(DocumentEdit, AttachedPicturesAreTheCellsAndStayTheCallers) {
  // Stands for an earlier document's history, which attaching must not continue.
  doc.historyPosition = 9;
  doc.historyTop = 9;
  std::vector<Image*> twelve = makeParts(12, 0xFF00AA00);
  ASSERT_TRUE(attachImageList(doc, twelve));
  ASSERT_EQ(frameCount(doc), 12);
  ASSERT_EQ(layerCount(doc), 1);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(doc.cells[i][0], twelve[i]);
  EXPECT_TRUE(doc.externalCells);
  EXPECT_EQ(doc.historyPosition, 1);  // the pictures as attached
  EXPECT_EQ(doc.width, 100);

  // The second list has the same picture size, so the working images are expected to be kept.
  Image* view = doc.viewImage;
  std::vector<Image*> eight = makeParts(8, 0xFF0000AA);
  ASSERT_TRUE(attachImageList(doc, eight));
  EXPECT_EQ(frameCount(doc), 8);
  EXPECT_EQ(doc.cells[7][0], eight[7]);
  EXPECT_EQ(doc.viewImage, view);
  EXPECT_EQ(doc.historyPosition, 1);  // a history of their own
  // The top falls back as well, so redo cannot reach snapshots of the twelve.
  EXPECT_EQ(doc.historyTop, 1);

  // The skin's list is the skin's: the grid does not grow while it is lent.
  EXPECT_FALSE(insertFrameAfter(doc));
  EXPECT_FALSE(appendLayer(doc));
  EXPECT_EQ(frameCount(doc), 8);
  // Pictures that are not 100 x 100 are refused.
  Image* odd = createImage(50, 100, 0);
  EXPECT_FALSE(attachImageList(doc, {odd}));
  EXPECT_FALSE(attachImageList(doc, {}));
  destroyImage(odd);
  // The refused lists must leave the eight attached.
  EXPECT_EQ(doc.cells[0][0], eight[0]);
  // TearDown destroys the Document before the parts: a freed part would show under the sanitizer.
}

TEST_F(DocumentEdit, UndoWhilePaintingASkinComesBackIntoItsPictures) {
  std::vector<Image*> skin = makeParts(3, kBlankPixel);
  ASSERT_TRUE(attachImageList(doc, skin));
  attachImageList(doc, skin);  // history of its own, from 1: the pictures as attached
  doc.currentFrame = 1;
  setPixel(skin[1], 5, 5, 0xFF112233);
  // Snapshot 1 is blank, 2 has the pixel at (5, 5) and 3 has both, so one undo from 3 removes only
  // (6, 6).
  recordHistory(doc);  // 2
  setPixel(skin[1], 6, 6, 0xFF112233);
  recordHistory(doc);  // 3
  ASSERT_TRUE(undo(doc));
  // The skin's owner holds this pointer, so undo has to write into the picture and not put another
  // in its place.
  EXPECT_EQ(doc.cells[1][0], skin[1]);  // the same picture, its pixels restored
  EXPECT_EQ(getPixel(skin[1], 5, 5), 0xFF112233u);
  EXPECT_EQ(getPixel(skin[1], 6, 6), kBlankPixel);
  ASSERT_TRUE(redo(doc));
  EXPECT_EQ(getPixel(skin[1], 6, 6), 0xFF112233u);
  // Back to the pictures as they were attached: the first stroke can be undone too.
  ASSERT_TRUE(undo(doc));
  ASSERT_TRUE(undo(doc));
  EXPECT_EQ(getPixel(skin[1], 5, 5), kBlankPixel);
  // Position 1 is the oldest snapshot, so there is nothing further back.
  EXPECT_FALSE(undo(doc));

  // A snapshot of another grid cannot come into the skin's pictures.
  std::vector<Image*> fewer = makeParts(2, kBlankPixel);
  ASSERT_TRUE(attachImageList(doc, fewer));
  recordHistory(doc);
  recordHistory(doc);
  // Attaching gives position 1 and the two records 2 and 3, so undo from 3 reads snapshot 2, the
  // file overwritten here.
  std::ofstream("temp/history2.rsc", std::ios::binary) << "100,100,4,0\r\n0,0,1\r\n0,0\r\n";
  EXPECT_FALSE(undo(doc));
  EXPECT_EQ(frameCount(doc), 2);
  EXPECT_EQ(doc.cells[0][0], fewer[0]);
}

TEST_F(DocumentEdit, OpenProjectMakesWorkingImagesAndRecordsASnapshot) {
  Document saved;
  initDocument(saved);
  ASSERT_TRUE(newDocument(saved, 6, 4));
  setPixel(saved.cells[0][0], 1, 1, 0xFF445566);
  // setPixel knows only the image, not the document, so the change has to be noted by hand before
  // saving.
  markCellChanged(saved.changes, saved.cells[0][0]);
  ASSERT_TRUE(saveProject(saved, "saves", "demo", false));
  destroyDocument(saved);

  // Two snapshots lie ahead for redo. Opening records number 4 after position 3, and the top drops
  // from 5 to 4.
  doc.historyPosition = 3;
  doc.historyTop = 5;
  std::string why;
  ASSERT_TRUE(openProject(doc, "demo", &why)) << why;
  EXPECT_EQ(doc.width, 6);
  // This document was only initialised, never given a size, so its working images must come from
  // the opening itself.
  ASSERT_NE(doc.strokeLayer, nullptr);
  EXPECT_EQ(doc.strokeLayer->width, 6);
  EXPECT_EQ(doc.selectionMask->height, 4);
  EXPECT_EQ(getPixel(doc.cells[0][0], 1, 1), 0xFF445566u);
  EXPECT_EQ(doc.historyPosition, 4);
  EXPECT_EQ(doc.historyTop, 4);
  EXPECT_TRUE(fs::exists("temp/history4.rsc"));
}

TEST_F(DocumentEdit, FailedOpenLeavesTheDocumentAsItWas) {
  ASSERT_TRUE(newDocument(doc, 5, 5));
  Image* cell = doc.cells[0][0];
  Image* view = doc.viewImage;
  fs::create_directories("saves");
  // A file that exists but carries a zoom of 0, so the failure comes from its contents and not
  // from a missing file.
  std::ofstream("saves/broken.rsc", std::ios::binary) << "5,5,0,0\r\n0,0,0\r\n0,0\r\n";
  std::string why;
  EXPECT_FALSE(openProject(doc, "broken", &why));
  EXPECT_EQ(why, "Could not open project saves/broken: its zoom (0) is not usable");
  // A name that leads out of saves/ is refused.
  EXPECT_FALSE(openProject(doc, "../etc", &why));
  EXPECT_FALSE(openProject(doc, "nothing", &why));
  EXPECT_EQ(why, "Could not open project saves/nothing: the file is missing");
  EXPECT_EQ(doc.cells[0][0], cell);
  EXPECT_EQ(doc.viewImage, view);
  // Still the snapshot from newDocument: a failed open records none.
  EXPECT_EQ(doc.historyPosition, 1);
}

TEST_F(DocumentEdit, ReloadOfAnotherSizeRemakesTheWorkingImages) {
  ASSERT_TRUE(newDocument(doc, 5, 5));
  Image* sameSizeView = doc.viewImage;
  // A snapshot is stored as a project, so number 1 can be loaded back by name.
  ASSERT_TRUE(loadProject(doc, "temp", "history1"));
  EXPECT_EQ(doc.viewImage, sameSizeView);  // same size: untouched

  Document bigger;
  initDocument(bigger);
  // This writes its own snapshot 1 into the same temp/, which is why the 5 x 5 one is reloaded
  // before this point.
  ASSERT_TRUE(newDocument(bigger, 9, 7));
  ASSERT_TRUE(saveProject(bigger, "saves", "bigger", false));
  destroyDocument(bigger);
  ASSERT_TRUE(loadProject(doc, "saves", "bigger"));
  EXPECT_EQ(doc.width, 9);
  // Working images must match the cells' size, so a load of another size has to replace them.
  EXPECT_EQ(doc.strokeLayer->width, 9);
  EXPECT_EQ(doc.selectionMask->height, 7);
}

}  // namespace
