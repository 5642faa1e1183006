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
