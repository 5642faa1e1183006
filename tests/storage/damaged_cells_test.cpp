// A cell file that cannot be read whole (cut short, of another size, or stating a picture far
// larger than a cell) is named at load and kept as it is on disk until its cell is edited;
// the edit then replaces it and keeps the original bytes beside it.
#include <gtest/gtest.h>

#include <filesystem>

#include "document_fixture.h"
#include "platform/draw.h"
#include "storage/png_codec.h"
#include "storage/project_load.h"
#include "storage/project_save.h"
#include "temp_dir.h"

namespace {
namespace fs = std::filesystem;

std::string pngOf(int width, int height, uint32_t seed) {
  Image* image = createImage(width, height, 0);
  paintPattern(image, seed);
  std::vector<unsigned char> png;
  encodePng(image, png);
  destroyImage(image);
  return std::string(png.begin(), png.end());
}

class DamagedCells : public TempDirTest {
 protected:
  void TearDown() override {
    destroyDocument(doc);
    TempDirTest::TearDown();
  }
  Document doc;
};

TEST_F(DamagedCells, NamedAtLoadKeptUntilEditedThenKeptBeside) {
  const std::string whole = pngOf(8, 6, 5);
  struct Case {
    const char* what;
    std::string bytes;
    const char* named;
  };
  const Case cases[] = {
      {"cut short", whole.substr(0, whole.size() / 2), "walk0_1.png (cut short or not a picture)"},
      {"another size", pngOf(12, 5, 6), "walk0_1.png (12 x 5, not 8 x 6)"},
      // A few kilobytes that decode to 4 MB: refused on its header alone.
      {"far larger", pngOf(1024, 1024, 7), "walk0_1.png (1024 x 1024, far larger than a cell: not decoded)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("saves");
    Document first;
    makePatternDocument(first, 8, 6, 2, 1);
    ASSERT_TRUE(saveProject(first, "saves", "walk", false));
    destroyDocument(first);
    writeFile("saves/walk/walk0_1.png", c.bytes);

    destroyDocument(doc);
    initDocument(doc);
    std::string why, notice;
    ASSERT_TRUE(loadProject(doc, "saves", "walk", &why, &notice)) << why;
    EXPECT_NE(notice.find(c.named), std::string::npos) << notice;
    EXPECT_EQ(notice.find("walk0_0.png"), std::string::npos) << notice;
    ASSERT_EQ(doc.cells[1][0]->width, 8);

    // Saves that leave the cell alone leave its file alone, also after another cell changed.
    ASSERT_TRUE(saveProject(doc, "saves", "walk", false, &why)) << why;
    setPixel(doc.cells[0][0], 1, 1, 0xFF102030);
    markCellChanged(doc.changes, doc.cells[0][0]);
    ASSERT_TRUE(saveProject(doc, "saves", "walk", false, &why)) << why;
    EXPECT_EQ(fileBytes("saves/walk/walk0_1.png"), c.bytes);

    // Edited, the cell is saved and the damaged bytes stay beside it.
    setPixel(doc.cells[1][0], 2, 2, 0xFF405060);
    markCellChanged(doc.changes, doc.cells[1][0]);
    ASSERT_TRUE(saveProject(doc, "saves", "walk", false, &why)) << why;
    EXPECT_EQ(fileBytes("saves/walk/walk0_1.png.damaged"), c.bytes);
    Document disk;
    initDocument(disk);
    ASSERT_TRUE(loadProject(disk, "saves", "walk", &why, &notice)) << why;
    EXPECT_EQ(notice, "");
    EXPECT_TRUE(samePixels(disk.cells[1][0], doc.cells[1][0]));
    destroyDocument(disk);
  }
}

// Cells are decoded many at a time: in a long project each still lands in its own place, the
// damaged ones are named in the order of the cells, and a load that keeps most cells in
// memory reads exactly the others.
TEST_F(DamagedCells, LongProjectLoadsEveryCellInItsPlace) {
  constexpr int kFrames = 150, kLayers = 2;
  Document first;
  makePatternDocument(first, 6, 4, kFrames, kLayers);
  SaveOptions unflushed;  // three hundred flushed files would take seconds
  unflushed.snapshot = true;
  ASSERT_TRUE(saveProject(first, "saves", "walk", unflushed));
  const std::string whole = fileBytes("saves/walk/walk1_1.png");
  writeFile("saves/walk/walk1_1.png", whole.substr(0, whole.size() / 2));
  writeFile("saves/walk/walk0_2.png", pngOf(6, 5, 9));
  writeFile("saves/walk/walk0_100.png", whole.substr(0, 20));
  fs::remove("saves/walk/walk1_140.png");
  const auto damaged = [](int f, int l) {
    return (f == 1 && l == 1) || (f == 2 && l == 0) || (f == 100 && l == 0) || (f == 140 && l == 1);
  };

  initDocument(doc);
  std::string why, notice;
  ASSERT_TRUE(loadProject(doc, "saves", "walk", &why, &notice)) << why;
  ASSERT_EQ(frameCount(doc), kFrames);
  for (int f = 0; f < kFrames; ++f) {
    for (int l = 0; l < kLayers; ++l) {
      if (!damaged(f, l)) {
        ASSERT_TRUE(samePixels(doc.cells[f][l], first.cells[f][l])) << f << ", " << l;
      }
    }
  }
  EXPECT_TRUE(allPixels(doc.cells[100][0], kBlankPixel));
  EXPECT_TRUE(allPixels(doc.cells[140][1], kBlankPixel));
  const size_t cutShort = notice.find("walk1_1.png (cut short"), otherSize = notice.find("walk0_2.png (6 x 5"),
               later = notice.find("walk0_100.png (cut short");
  ASSERT_NE(cutShort, std::string::npos) << notice;
  ASSERT_NE(otherSize, std::string::npos) << notice;
  ASSERT_NE(later, std::string::npos) << notice;
  EXPECT_LT(cutShort, otherSize);
  EXPECT_LT(otherSize, later);

  // Two cells far apart changed in memory: loading the project back reads those two alone.
  setPixel(doc.cells[5][0], 1, 1, 0xFF102030);
  markCellChanged(doc.changes, doc.cells[5][0]);
  setPixel(doc.cells[120][1], 1, 1, 0xFF102030);
  markCellChanged(doc.changes, doc.cells[120][1]);
  LoadReport report;
  ASSERT_TRUE(loadProject(doc, "saves", "walk", &why, &notice, nullptr, &report)) << why;
  EXPECT_EQ(report.cellsDecoded, 2 + 4);  // and the damaged ones, which no file stands for
  EXPECT_TRUE(samePixels(doc.cells[5][0], first.cells[5][0]));
  EXPECT_TRUE(samePixels(doc.cells[120][1], first.cells[120][1]));
  destroyDocument(first);
}

TEST_F(DamagedCells, PictureFarLargerThanAPartIsNotDecoded) {
  fs::create_directories("zelvane/summer");
  writeFile("zelvane/summer/head.png", pngOf(1024, 1024, 8));
  writeFile("zelvane/summer/hand.png", pngOf(150, 120, 9));
  PictureFileInfo info;
  EXPECT_EQ(loadPicture("zelvane/summer/head.png", &info, picturePixelsFor(100, 100)), nullptr);
  EXPECT_TRUE(info.tooLarge);
  EXPECT_EQ(info.width, 1024);
  // Somewhat larger than its place still loads, to be fitted by the caller.
  Image* hand = loadPicture("zelvane/summer/hand.png", &info, picturePixelsFor(100, 100));
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->width, 150);
  destroyImage(hand);
}

}  // namespace
