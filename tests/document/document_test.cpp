/*
 * Checks a document's life cycle: its start values, the working images made for its size, what is
 * released at the end, and which shapes are accepted. Width and height must be set between
 * initDocument and createWorkingImages, since the images take their size from them.
 */
#include "document/document.h"

#include <gtest/gtest.h>

namespace {

// A null image or a wrong size is a plain false, settled before any pixel is read.
bool filledWith(const Image* image, int width, int height, uint32_t colour) {
  if (!image || image->width != width || image->height != height) return false;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (image->row(y)[x] != colour) return false;
    }
  }
  return true;
}

TEST(Document, StartValues) {
  Document d;
  // Values other than the expected ones, so the checks show that initDocument itself sets zoom and
  // tool.
  d.zoom = 7;
  d.tool = Fill;
  initDocument(d);
  EXPECT_EQ(d.width, 0);
  EXPECT_EQ(d.zoom, 1.0f);
  EXPECT_EQ(d.drawingAlpha, 255);
  EXPECT_EQ(d.anchorX, -1);
  EXPECT_EQ(d.anchorY, -1);
  EXPECT_EQ(d.tool, Pencil);
  EXPECT_TRUE(d.cells.empty());
  EXPECT_EQ(d.viewImage, nullptr);
  EXPECT_FALSE(d.externalCells);
  destroyDocument(d);
}

TEST(Document, WorkingImagesAreMadeAtTheSizeWithTheirFills) {
  Document d;
  initDocument(d);
  d.width = 7;
  d.height = 5;
  ASSERT_TRUE(createWorkingImages(d));
  EXPECT_TRUE(filledWith(d.viewImage, 7, 5, kBlankPixel));
  EXPECT_TRUE(filledWith(d.selectionMask, 7, 5, kSelected));
  EXPECT_TRUE(filledWith(d.selectionOutline, 7, 5, 0));
  EXPECT_TRUE(filledWith(d.selectionPreview, 7, 5, 0));
  EXPECT_TRUE(filledWith(d.strokeLayer, 7, 5, kKeyColour));
  EXPECT_TRUE(filledWith(d.clipboard, 7, 5, 0));
  EXPECT_TRUE(filledWith(d.movePiece, 7, 5, 0));

  // A size no Image can have: refused, the old ones kept.
  Image* view = d.viewImage;
  d.width = 0;
  EXPECT_FALSE(createWorkingImages(d));
  // The same pointer as before: a refused size must not replace or release what the document
  // already holds.
  EXPECT_EQ(d.viewImage, view);
  destroyDocument(d);
}

TEST(Document, LentCellsAreNeverReleased) {
  Image* lent = createImage(3, 3, kBlankPixel);
  Document d;
  initDocument(d);
  d.width = d.height = 3;
  d.cells = {{lent}};
  // Tells destroyDocument that the cells belong to someone else: it empties the list but leaves
  // the images, so the test releases its own.
  d.externalCells = true;
  destroyDocument(d);
  EXPECT_TRUE(d.cells.empty());
  EXPECT_EQ(lent->row(2)[2], kBlankPixel);  // still alive (the sanitizer build would catch a free)
  destroyImage(lent);
}

TEST(Document, ShapeLimits) {
  EXPECT_TRUE(documentShapeAcceptable(480, 270, 48, 3));
  EXPECT_FALSE(documentShapeAcceptable(480, 270, 0, 3));
  EXPECT_FALSE(documentShapeAcceptable(480, 270, kMaxFrames + 1, 1));
  EXPECT_FALSE(documentShapeAcceptable(480, 270, 1, kMaxLayers + 1));
  // Five frames and one layer are small counts, so it is the size that is refused: 16384 * 16384 *
  // 5 is 1,342,177,280 pixels.
  EXPECT_FALSE(documentShapeAcceptable(16384, 16384, 5, 1));
  EXPECT_FALSE(documentShapeAcceptable(0, 270, 1, 1));
}

}  // namespace
