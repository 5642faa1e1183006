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
  };
  Document doc;
  initDocument(doc);
  for (const char* text : refused) {
    writeFile("saves/big.rsc", text);
    std::string why;
    EXPECT_FALSE(loadProject(doc, "saves", "big", &why)) << text;
    EXPECT_NE(why.find("a cell holds at most 16777216 pixels"), std::string::npos)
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
  // Memory: 16 cells of 4096 x 4096 and the seven working pictures take 1.4 GB.
  const uint64_t sixteenCells = documentBytes(4096, 4096, 16, 1);
  EXPECT_EQ(documentShapeProblem(4096, 4096, 16, 1, sixteenCells), ShapeProblem::None);
  EXPECT_EQ(documentShapeProblem(4096, 4096, 17, 1, sixteenCells), ShapeProblem::TooLittleMemory);
  // A thousand cells of 960 x 540 fit on a machine of 24 GB.
  EXPECT_EQ(documentShapeProblem(960, 540, 1000, 1, (uint64_t(24) << 30) / 4 * kDocumentMemoryQuarters),
            ShapeProblem::None);
  EXPECT_FALSE(documentShapeAcceptable(4097, 4096, 1, 1));
  EXPECT_TRUE(documentShapeAcceptable(64, 40, kMaxCells / 10, 10));
  EXPECT_FALSE(documentShapeAcceptable(64, 40, kMaxCells / 10 + 1, 10));
  EXPECT_FALSE(documentShapeAcceptable(1, 1, kMaxFrames, kMaxLayers));
}

TEST_F(ProjectLimits, ProjectBeyondTheMachinesMemorySaysWhatItNeeds) {
  writeFile("saves/huge.rsc", "4096,4096,9999,0\r\n0,0,1\r\n0,0\r\n");  // 625 GB of cells
  Document doc;
  initDocument(doc);
  std::string why;
  EXPECT_FALSE(loadProject(doc, "saves", "huge", &why));
  EXPECT_NE(why.find("its 10000 x 1 cells of 4096 x 4096 need 625.4 GB of memory, more than the "), std::string::npos)
      << why;
  destroyDocument(doc);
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
