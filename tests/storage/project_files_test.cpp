/*
 * Saves projects with saveProject, loads them back with loadProject, and checks both the files on
 * disk and the receiving document. A project is a short text file with size, grid, position, zoom
 * and pan, next to a folder holding one picture per cell. Tests write that text by hand or copy a
 * fixture folder when they need input a save would not produce. The fixture class lends each test
 * two documents, so that what was saved can be compared with what was loaded. Refusals are judged
 * by their reason text and by what they leave untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "document_fixture.h"
#include "storage/png_codec.h"
#include "storage/project_load.h"
#include "storage/project_paths.h"
#include "storage/project_save.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class ProjectFiles : public TempDirTest {
 protected:
  // Runs even when an ASSERT ends a test early, so the tests need not free the two documents
  // themselves. Tests that fill only one of them still pass both through destroyDocument.
  void TearDown() override {
    destroyDocument(doc);
    destroyDocument(other);
    TempDirTest::TearDown();
  }
  Document doc;
  Document other;
};

// Paths keep the prefix they were asked with, so "saves" gives "saves/walk.rsc" and "." gives
// "./saves/ok.rsc". Folders are left out, and generic_string keeps forward slashes on every
// platform.
std::set<std::string> filesUnder(const std::string& dir) {
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) found.insert(entry.path().generic_string());
  }
  return found;
}

TEST_F(ProjectFiles, SaveThenLoadRestoresTheProjectAndNothingElse) {
  makePatternDocument(doc, 5, 4, 3, 2);
  // Two special colours go into one cell, so the pixel comparison after loading also shows that
  // neither is altered on the way through the PNG.
  doc.cells[1][0]->row(0)[0] = kBlankPixel;
  doc.cells[1][0]->row(0)[1] = kKeyColour;
  doc.currentFrame = 2;
  doc.currentLayer = 1;
  doc.zoom = 1.5f;
  doc.panX = -10;
  doc.panY = 5;
  ASSERT_TRUE(saveProject(doc, "saves", "walk", false));

  // The target starts with another size and grid, which the load has to replace. The colours,
  // tool, alpha and history numbers set below are not part of the project and must survive it.
  makePatternDocument(other, 2, 2, 1, 1);
  other.primaryColor = 0xFF123456;
  other.secondaryColor = 0x00FFFFFF;
  other.tool = Eraser;
  other.drawingAlpha = 45;
  other.historyPosition = 7;
  other.historyTop = 9;
  // A successful load has to clear an old reason, not just leave it alone.
  std::string why = "stale";
  ASSERT_TRUE(loadProject(other, "saves", "walk", &why));
  EXPECT_EQ(why, "");
  EXPECT_EQ(other.width, 5);
  EXPECT_EQ(other.height, 4);
  ASSERT_EQ(frameCount(other), 3);
  ASSERT_EQ(layerCount(other), 2);
  for (int f = 0; f < 3; ++f) {
    for (int l = 0; l < 2; ++l) EXPECT_TRUE(samePixels(other.cells[f][l], doc.cells[f][l])) << f << "," << l;
  }
  EXPECT_EQ(other.currentFrame, 2);
  EXPECT_EQ(other.currentLayer, 1);
  EXPECT_EQ(other.zoom, 1.5f);
  EXPECT_EQ(other.panX, -10);
  EXPECT_EQ(other.panY, 5);
  EXPECT_EQ(other.primaryColor, 0xFF123456u);
  EXPECT_EQ(other.tool, Eraser);
  EXPECT_EQ(other.drawingAlpha, 45);
  EXPECT_EQ(other.historyPosition, 7);
  EXPECT_EQ(other.historyTop, 9);
}

// A project folder named by its full path (the command line, an export) may not exist yet.
TEST_F(ProjectFiles, SaveMakesAMissingFolderNamedByItsFullPath) {
  makePatternDocument(doc, 3, 2, 2, 1);
  // Two folder levels are named, so the save has to make the parent as well as the folder itself.
  const std::string dir = (fs::current_path() / "new" / "art").generic_string();
  std::string why;
  ASSERT_TRUE(saveProject(doc, dir, "walk", false, &why)) << why;
  ASSERT_TRUE(loadProject(other, dir, "walk", &why)) << why;
  EXPECT_EQ(frameCount(other), 2);
  EXPECT_EQ(other.cells[1][0]->row(1)[2], doc.cells[1][0]->row(1)[2]);
}

TEST_F(ProjectFiles, FileNamesOrderAndProjectFileText) {
  makePatternDocument(doc, 3, 2, 3, 2);
  // Frame 4 lies outside the three frames 0 to 2, yet the project file below must state it
  // unchanged.
  doc.currentFrame = 4;
  doc.currentLayer = 1;
  doc.zoom = 2.0f;
  doc.panX = -10;
  doc.panY = 5;
  // Cells go frame by frame with the layers inside each frame, while a file name puts the layer
  // first: walk1_0.png is layer 1 of frame 0. The project file comes last.
  const std::vector<std::string> expected = {
      "saves/walk/walk0_0.png", "saves/walk/walk1_0.png", "saves/walk/walk0_1.png",
      "saves/walk/walk1_1.png", "saves/walk/walk0_2.png", "saves/walk/walk1_2.png",
      "saves/walk/scaled/walk0_0.png", "saves/walk/scaled/walk1_0.png", "saves/walk/scaled/walk0_1.png",
      "saves/walk/scaled/walk1_1.png", "saves/walk/scaled/walk0_2.png", "saves/walk/scaled/walk1_2.png",
      "saves/walk.timing", "saves/walk.rsc",
  };
  EXPECT_EQ(projectSavePaths(doc, "saves", "walk", true), expected);
  ASSERT_TRUE(saveProject(doc, "saves", "walk", true));
  // Exactly the planned files, no temporary leftovers.
  EXPECT_EQ(filesUnder("saves"), std::set<std::string>(expected.begin(), expected.end()));
  // The first line holds width, height and the last frame and layer index, so 3 frames and 2
  // layers are written as 2,1. Then come current frame, layer and zoom, then the pan.
  EXPECT_EQ(fileBytes("saves/walk.rsc"), "3,2,2,1\r\n4,1,2\r\n-10,5\r\n");

  doc.zoom = 0.25f;
  EXPECT_EQ(projectFileText(doc), "3,2,2,1\r\n4,1,0.25\r\n-10,5\r\n");
}

TEST_F(ProjectFiles, ScaledExportIsSixByNearestNeighbour) {
  makePatternDocument(doc, 10, 8, 1, 1);
  ASSERT_TRUE(saveProject(doc, "saves", "big", true));
  Image* scaled = loadPicture("saves/big/scaled/big0_0.png");
  ASSERT_NE(scaled, nullptr);
  ASSERT_EQ(scaled->width, 60);
  ASSERT_EQ(scaled->height, 48);
  // One flag gathers all 2880 comparisons, so a wrong scale fails once instead of once per pixel.
  // For example, scaled pixel x 17, y 11 must equal cell pixel x 2, y 1.
  bool uniformBlocks = true;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 60; ++x) uniformBlocks &= scaled->row(y)[x] == doc.cells[0][0]->row(y / 6)[x / 6];
  }
  EXPECT_TRUE(uniformBlocks);
  destroyImage(scaled);
}

TEST_F(ProjectFiles, NineItemsOnOneLineLoadLikeThreeLines) {
  makePatternDocument(doc, 4, 3, 2, 1);
  // This save supplies the cell pictures; only the project file is then replaced by the single
  // line, which also has blanks around a number.
  ASSERT_TRUE(saveProject(doc, "saves", "p", false));
  writeFile("saves/p.rsc", "4, 3 ,1,0,1,0,0.5,-2,3\n");
  initDocument(other);
  ASSERT_TRUE(loadProject(other, "saves", "p"));
  EXPECT_EQ(frameCount(other), 2);
  EXPECT_EQ(other.currentFrame, 1);
  EXPECT_EQ(other.zoom, 0.5f);
  EXPECT_EQ(other.panX, -2);
  EXPECT_EQ(other.panY, 3);
  EXPECT_TRUE(samePixels(other.cells[1][0], doc.cells[1][0]));
}

// The grid has frames 0 to 2, so a load that clamped the position would give 2 here instead of 5.
TEST_F(ProjectFiles, PositionBeyondTheGridIsKeptAsRead) {
  makePatternDocument(doc, 2, 2, 3, 1);
  doc.currentFrame = 5;
  ASSERT_TRUE(saveProject(doc, "saves", "p", false));
  initDocument(other);
  ASSERT_TRUE(loadProject(other, "saves", "p"));
  EXPECT_EQ(other.currentFrame, 5);
}

TEST_F(ProjectFiles, LegacyBitmapsAreImportedWhileTheMarkerExists) {
  fs::copy(fixturePath("legacy"), "saves", fs::copy_options::recursive);
  initDocument(other);
  ASSERT_TRUE(loadProject(other, "saves", "a"));
  ASSERT_EQ(frameCount(other), 3);
  EXPECT_TRUE(allPixels(other.cells[0][0], 0xFFFF0000));  // a0_0.bmp
  EXPECT_TRUE(allPixels(other.cells[1][0], 0x00000000));  // no bitmap: transparent black
  // a2_0.bmp (frame first), not the yellow a0_2.png (layer first).
  EXPECT_EQ(other.cells[2][0]->row(1)[0], 0xFF0000FFu);
  EXPECT_EQ(other.cells[2][0]->row(1)[3], 0xFF00FF00u);

  // Saving writes the normal layout but leaves the marker, so the bitmaps still win.
  fillImage(other.cells[2][0], 0xFF777777);
  ASSERT_TRUE(saveProject(other, "saves", "a", false));
  EXPECT_TRUE(fs::exists("saves/a/old/old.txt"));
  initDocument(doc);
  ASSERT_TRUE(loadProject(doc, "saves", "a"));
  // The grey just saved would show here if the load had read the PNG.
  EXPECT_EQ(doc.cells[2][0]->row(1)[0], 0xFF0000FFu);
}

TEST_F(ProjectFiles, DamagedCellsBecomeBlankCellsOfTheDocumentSize) {
  fs::copy(fixturePath("damaged"), "saves", fs::copy_options::recursive);
  initDocument(other);
  ASSERT_TRUE(loadProject(other, "saves", "damaged"));
  ASSERT_EQ(frameCount(other), 5);
  for (int f = 0; f < 5; ++f) {
    EXPECT_EQ(other.cells[f][0]->width, 4) << f;
    EXPECT_EQ(other.cells[f][0]->height, 3) << f;
  }
  // The colour is compared without its top byte, and the alpha is then checked on its own: it must
  // stay below 0xFF, so a load that made the cell opaque would fail.
  EXPECT_EQ(other.cells[0][0]->row(2)[3] & 0x00FFFFFF, 0x00FF0000u);  // the good one, alpha kept
  EXPECT_LT(other.cells[0][0]->row(2)[3] >> 24, 0xFFu);
  EXPECT_TRUE(allPixels(other.cells[1][0], kBlankPixel));  // missing
  EXPECT_TRUE(allPixels(other.cells[2][0], kBlankPixel));  // cut short
  EXPECT_TRUE(allPixels(other.cells[4][0], kBlankPixel));  // not a picture
  // 2 x 2 picture: at the top-left of a blank cell.
  const Image* small = other.cells[3][0];
  EXPECT_EQ(small->row(0)[0], 0xFF00FF00u);
  EXPECT_EQ(small->row(1)[1], 0xFF00FF00u);
  // Column 2 and row 2 are the first ones outside the small picture, so they show the blank
  // filling around it.
  EXPECT_EQ(small->row(0)[2], kBlankPixel);
  EXPECT_EQ(small->row(2)[0], kBlankPixel);
}

TEST_F(ProjectFiles, UnusableProjectFilesAreRefusedAndTheDocumentKept) {
  // The reason is only a part of the expected message. Since the file states last indices, 10000
  // is reported as 10001 frames, 256 as 257 layers, and -1 means there are none.
  struct Case {
    const char* contents;  // nullptr: no project file at all
    const char* reason;
  } cases[] = {
      {nullptr, "the file is missing"},
      {"", "no usable size (0 x 0)"},
      {"garbage\x01\x02 text", "no usable size"},
      {"0,3,0,0\r\n0,0,1\r\n0,0\r\n", "no usable size (0 x 3)"},
      {"4,-3,0,0\r\n0,0,1\r\n0,0\r\n", "no usable size"},
      {"4,3,-1,0\r\n0,0,1\r\n0,0\r\n", "no frames or no layers"},
      {"4,3,0,-1\r\n0,0,1\r\n0,0\r\n", "no frames or no layers"},
      {"4,3,10000,0\r\n0,0,1\r\n0,0\r\n", "10001 frames"},
      {"4,3,0,256\r\n0,0,1\r\n0,0\r\n", "257 layers"},
      {"40000,3,0,0\r\n0,0,1\r\n0,0\r\n", "would not fit in memory"},
      {"16384,16384,9999,0\r\n0,0,1\r\n0,0\r\n", "would not fit in memory"},
      {"4,3,0,0\r\n0,0,0\r\n0,0\r\n", "zoom (0)"},
      {"4,3,0,0\r\n0,0,-2\r\n0,0\r\n", "zoom (-2)"},
      {"4,3,0,0\r\n0,0,1e999\r\n0,0\r\n", "zoom (inf)"},
      {"4,3,0,0\r\n", "zoom (0)"},  // cut short after the first line
  };
  makePatternDocument(doc, 3, 2, 2, 1);
  doc.zoom = 3.0f;
  // Comparing the address shows that the refused load did not even swap the cell for an equal
  // copy.
  Image* const kept = doc.cells[1][0];
  for (const Case& c : cases) {
    // Each case starts without the folder, so no earlier project file can be read by mistake.
    fs::remove_all("saves");
    if (c.contents) writeFile("saves/demo.rsc", c.contents);
    std::string why;
    EXPECT_FALSE(loadProject(doc, "saves", "demo", &why)) << why;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(why.rfind("Could not open project saves/demo: ", 0), 0u) << why;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    ASSERT_EQ(frameCount(doc), 2);
    EXPECT_EQ(doc.cells[1][0], kept);
    EXPECT_EQ(doc.width, 3);
    EXPECT_EQ(doc.zoom, 3.0f);
  }
  fs::remove_all("saves");
  std::string why;
  EXPECT_FALSE(loadProject(doc, "saves", "demo", &why));
  EXPECT_EQ(why, "Could not open project saves/demo: the file is missing");
}

TEST_F(ProjectFiles, HugeProjectFileIsRefusedUnread) {
  makePatternDocument(doc, 3, 2, 1, 1);
  // The text before the padding is a usable project, so only the size of the file, just over 1
  // MiB, can be the cause of the refusal.
  writeFile("saves/huge.rsc", "4,3,0,0\r\n0,0,1\r\n0,0\r\n" + std::string(1 << 20, ' '));
  std::string why;
  EXPECT_FALSE(loadProject(doc, "saves", "huge", &why));
  EXPECT_NE(why.find("too large"), std::string::npos) << why;
}

TEST_F(ProjectFiles, NamesThatWouldLeaveTheDirectoryOrNotFitAreRefused) {
  makePatternDocument(doc, 3, 2, 1, 1);
  ASSERT_TRUE(saveProject(doc, "saves", "ok", false));
  // Too long for a file system once a cell number and a temporary suffix are added to it.
  const std::string tooLong(kMaxProjectNameBytes + 1, 'n'), farTooLong(300, 'n');
  // The list needs one element type, so the long strings are passed as C strings beside the
  // literals; each is copied into name.
  for (const std::string name : {"", "../ok", "..", "a/b", "a\\b", ".", "x..y", tooLong.c_str(), farTooLong.c_str()}) {
    std::string why;
    EXPECT_FALSE(saveProject(doc, "saves", name, false, &why)) << name;
    EXPECT_EQ(why.rfind("Could not save project saves/", 0), 0u) << why;
    EXPECT_FALSE(loadProject(doc, "saves", name, &why)) << name;
    EXPECT_EQ(why.rfind("Could not open project saves/", 0), 0u) << why;
  }
  // Listing the working directory instead of "saves" also catches a file that got out: "../ok"
  // would end up beside that folder. Only the first, accepted save may have left anything.
  EXPECT_EQ(filesUnder("."), (std::set<std::string>{"./saves/ok.rsc", "./saves/ok.timing", "./saves/ok/ok0_0.png"}));
}

TEST_F(ProjectFiles, DocumentWithoutCellsSavesNothing) {
  initDocument(doc);
  std::string why;
  EXPECT_FALSE(saveProject(doc, "saves", "empty", false, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(fs::exists("saves/empty.rsc"));
}

TEST_F(ProjectFiles, LargerEarlierSaveLeavesItsExtraCells) {
  makePatternDocument(doc, 2, 2, 3, 1);
  ASSERT_TRUE(saveProject(doc, "saves", "p", false));
  destroyDocument(doc);
  makePatternDocument(doc, 2, 2, 1, 1);
  ASSERT_TRUE(saveProject(doc, "saves", "p", false));
  // The smaller save does not delete the picture of frame 2. The load below must still give one
  // frame, because the grid comes from the project file and not from the pictures found.
  EXPECT_TRUE(fs::exists("saves/p/p0_2.png"));
  initDocument(other);
  ASSERT_TRUE(loadProject(other, "saves", "p"));
  EXPECT_EQ(frameCount(other), 1);
}

}  // namespace
