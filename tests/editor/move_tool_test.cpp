// The move tool's drag and arrow nudges, copy and paste, through editCanvas.
#include "canvas_fixture.h"

namespace {
const std::string kCtrlC(1, char(3));
const std::string kCtrlV(1, char(22));

// A pattern in which every pixel of (10, 10)-(20, 15) differs, and a mark outside it.
uint32_t patternAt(int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x40; }

class Moving : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    for (const auto& [x, y] : rectangle(10, 10, 20, 15)) setPixel(cell(), x, y, patternAt(x, y));
    setPixel(cell(), 50, 40, 0xFF00FF00);
    selectRectangle(10, 10, 20, 15);
    doc.tool = Move;
  }
  // The pattern moved by (dx, 0), the rest blank but the mark, the selection moved with it.
  void expectMovedBy(int dx) {
    for (int y = 0; y < doc.height; ++y)
      for (int x = 0; x < doc.width; ++x) {
        const bool moved = x - dx >= 10 && x - dx <= 20 && y >= 10 && y <= 15;
        uint32_t want = moved ? patternAt(x - dx, y) : kBlankPixel;
        if (x == 50 && y == 40 && !moved) want = 0xFF00FF00;
        ASSERT_EQ(cellAt(x, y), want) << x << "," << y;
        ASSERT_EQ(getPixel(doc.selectionMask, x, y), moved ? kSelected : kUnselected) << x << "," << y;
      }
  }
};

TEST_F(Moving, DragLiftsFollowsAndDropsWithOneSnapshot) {
  const int history = doc.historyPosition;
  pass({at(12, 12), press()});
  EXPECT_EQ(cellAt(10, 10), kBlankPixel);  // lifted: the cell shows the hole
  pass({at(32, 12)});
  EXPECT_EQ(getPixel(doc.viewImage, 30, 10), patternAt(10, 10));  // the piece follows in the view
  EXPECT_EQ(getPixel(doc.viewImage, 10, 10), kBlankPixel);
  EXPECT_EQ(pixelsNot(doc.selectionOutline, 0).size(), 0u);  // no border while dragging
  EXPECT_EQ(doc.historyPosition, history);
  pass({release()});
  expectMovedBy(20);
  EXPECT_EQ(doc.historyPosition, history + 1);
  EXPECT_EQ(doc.anchorX, -1);
}

TEST_F(Moving, PressAnywhereLiftsTheWholeSelection) {
  drag({50, 30}, {53, 30});
  expectMovedBy(3);
}

TEST_F(Moving, ThreeRightArrowsMove21PixelsWithoutSnapshots) {
  const int history = doc.historyPosition;
  for (int i = 0; i < 3; ++i) pass({}, kKeyRight);
  expectMovedBy(21);
  EXPECT_EQ(doc.historyPosition, history);
}

TEST_F(Moving, ArrowsMoveEachWayBySeven) {
  pass({}, kKeyDown);
  pass({}, kKeyLeft);
  pass({}, kKeyUp);
  expectMovedBy(-7);
}

// An arrow while the mouse drags the piece would lift the hole over the lifted pixels.
TEST_F(Moving, ArrowDuringADragIsIgnored) {
  pass({at(12, 12), press()});
  pass({at(22, 12)}, kKeyRight);
  pass({release()});
  expectMovedBy(10);
}

// A gesture that began under another tool has lifted nothing: its release must not place
// the stale move piece over the selection.
TEST_F(Moving, ReleaseOfAGestureBegunWithAnotherToolPlacesNothing) {
  doc.tool = Line;
  doc.primaryColor = 0xFF0000FF;
  pass({at(12, 12), press()});
  doc.tool = Move;  // key "m" keeps the anchor
  Image* before = copyImage(cell());
  pass({at(30, 12)});
  pass({release()});
  EXPECT_TRUE(differences(before, cell()).empty());
  EXPECT_EQ(doc.anchorX, -1);
  destroyImage(before);
}

TEST_F(Moving, CopyOnOneFramePastesAtTheSamePlaceOnAnother) {
  panel.mouseInside = 0;  // the keys act wherever the mouse is
  pass({}, kCtrlC);
  insertFrameAfter(doc);
  panel.mouseInside = 1;
  selectRectangle(0, 0, 1, 1);  // the selection does not limit a paste
  panel.mouseInside = 0;
  const int history = doc.historyPosition;
  pass({}, kCtrlV);
  EXPECT_EQ(doc.historyPosition, history + 1);
  EXPECT_EQ(pixelsNot(cell(), kBlankPixel), rectangle(10, 10, 20, 15));  // not the mark outside
  EXPECT_EQ(cellAt(20, 15), patternAt(20, 15));
  EXPECT_EQ(getPixel(doc.viewImage, 20, 15), patternAt(20, 15) - 0x01000000u);  // shown this pass
}

TEST_F(Moving, PasteBeforeAnyCopyClearsTheCell) {
  pass({}, kCtrlV);
  EXPECT_EQ(pixelsNot(cell(), 0x00000000).size(), 0u);
}
}  // namespace
