// The largest project a file may ask for: a three-line project file with no cell files could
// otherwise make the loader fill gigabytes with blank cells (and as much again for the
// working Images of the editor).
#include <gtest/gtest.h>

#include "document_fixture.h"
#include "storage/png_codec.h"
#include "storage/project_load.h"
#include "storage/project_save.h"
#include "temp_dir.h"

namespace {

class ProjectLimits : public TempDirTest {};

TEST_F(ProjectLimits, CellsAndDocumentsBeyondTheLimitsAreRefusedWithTheLimits) {
  const char* refused[] = {
      "4097,4096,0,0\r\n0,0,1\r\n0,0\r\n",    // one cell over 4096 x 4096 pixels
      "16384,1025,0,0\r\n0,0,1\r\n0,0\r\n",   // the same area in another shape
      "4096,4096,16,0\r\n0,0,1\r\n0,0\r\n",   // 17 such cells: over 2^28 pixels in all
      "1024,1024,64,3\r\n0,0,1\r\n0,0\r\n",   // 65 x 4 cells of a megapixel
  };
  Document doc;
  initDocument(doc);
  for (const char* text : refused) {
    writeFile("saves/big.rsc", text);
    std::string why;
    EXPECT_FALSE(loadProject(doc, "saves", "big", &why)) << text;
    EXPECT_NE(why.find("a document holds at most 16777216 pixels a cell, 268435456 in all"), std::string::npos)
        << why;
    EXPECT_TRUE(doc.cells.empty());
  }
  destroyDocument(doc);
}

TEST_F(ProjectLimits, TheLargestCellLoads) {
  writeFile("saves/big.rsc", "4096,4096,0,0\r\n0,0,1\r\n0,0\r\n");
  Document doc;
  initDocument(doc);
  std::string why;
  ASSERT_TRUE(loadProject(doc, "saves", "big", &why)) << why;
  EXPECT_EQ(doc.cells[0][0]->width, 4096);
  EXPECT_EQ(doc.cells[0][0]->row(4095)[4095], kBlankPixel);  // no cell file: a blank cell
  destroyDocument(doc);
}

TEST_F(ProjectLimits, GridEditsStopAtTheDocumentLimit) {
  EXPECT_TRUE(documentShapeAcceptable(4096, 4096, 16, 1));
  EXPECT_FALSE(documentShapeAcceptable(4096, 4096, 17, 1));
  EXPECT_FALSE(documentShapeAcceptable(4097, 4096, 1, 1));
  EXPECT_TRUE(documentShapeAcceptable(64, 40, kMaxCells / 10, 10));
  EXPECT_FALSE(documentShapeAcceptable(64, 40, kMaxCells / 10 + 1, 10));
  EXPECT_FALSE(documentShapeAcceptable(1, 1, kMaxFrames, kMaxLayers));
}

// Tiny cells in huge numbers: each is a file to read and to write at every snapshot.
TEST_F(ProjectLimits, GridOfTooManyCellsIsRefusedWithTheLimitAndTheLargestLoadsAndSaves) {
  writeFile("saves/many.rsc", "1,1,9999,255");
  Document doc;
  initDocument(doc);
  std::string why;
  EXPECT_FALSE(loadProject(doc, "saves", "many", &why));
  EXPECT_NE(why.find("it states 2560000 cells (10000 frames x 256 layers), more than the 10000 a project may have"),
            std::string::npos)
      << why;
  EXPECT_TRUE(doc.cells.empty());

  writeFile("saves/many.rsc", "2,2,99,99\r\n0,0,1\r\n0,0\r\n");
  ASSERT_TRUE(loadProject(doc, "saves", "many", &why)) << why;
  EXPECT_EQ(frameCount(doc) * layerCount(doc), kMaxCells);
  SaveOptions snapshot;
  snapshot.snapshot = true;
  EXPECT_TRUE(saveProject(doc, "temp", "history1", snapshot, &why)) << why;
  destroyDocument(doc);
}

}  // namespace
