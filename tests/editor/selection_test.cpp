// The select tool's modes, Ctrl to add, select all and Delete, through editCanvas.
#include "canvas_fixture.h"
#include "../common/case_name.h"

#include "raster/selection_outline.h"

namespace {
const std::string kCtrlA(1, char(1));
constexpr uint32_t kRed = 0xFFFF0000;

// Only pixels exactly equal to kSelected count, so any other mask value reads as unselected. Being
// a set, the result compares directly with rectangle().
PixelSet selectedPixels(const Document& d) {
  PixelSet out;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x)
      if (getPixel(d.selectionMask, x, y) == kSelected) out.insert({x, y});
  return out;
}

// The two squares without the corner pixel (10, 10); a case that expects that pixel adds it
// itself.
PixelSet squares() {
  PixelSet s = rectangle(5, 5, 9, 9);
  for (const auto& p : rectangle(30, 30, 34, 34)) s.insert(p);
  return s;
}

class Selecting : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // Two separate red squares and one red pixel touching the first only at a corner.
    fillBox(cell(), 5, 5, 9, 9, kRed);
    fillBox(cell(), 30, 30, 34, 34, kRed);
    // It meets the first square only diagonally, at (9, 9), so a 4-connected region leaves it out
    // while a match by colour takes it in.
    setPixel(cell(), 10, 10, kRed);
  }
  // Leaves doc.tool at Select, so a test that goes on with another tool must set it after this
  // call.
  void selectWith(int mode, std::pair<int, int> from, std::pair<int, int> to, bool ctrl = false) {
    doc.tool = Select;
    doc.selectMode = mode;
    drag(from, to, ctrl ? std::set<int>{kScanCtrl} : std::set<int>{});
  }
};

TEST_F(Selecting, RectangleSelectsCornersIncludedAndShowsItsBorder) {
  const int history = doc.historyPosition;
  selectWith(SelectRectangle, {10, 10}, {20, 15});
  EXPECT_EQ(selectedPixels(doc), rectangle(10, 10, 20, 15));
  EXPECT_EQ(getPixel(doc.selectionOutline, 12, 12), kSelectionTint);
  // The border lies just outside the selection: x 9 is beside the left edge at 10. The next check,
  // (9, 9), touches the rectangle only at a corner and stays clear.
  EXPECT_EQ(getPixel(doc.selectionOutline, 9, 12), kSelectionBorder);
  EXPECT_EQ(getPixel(doc.selectionOutline, 9, 9), 0u);
  EXPECT_EQ(doc.historyPosition, history);
  EXPECT_EQ(doc.anchorX, -1);
}

TEST_F(Selecting, DraggedShapeIsPreviewedButNotSelectedBeforeTheRelease) {
  doc.tool = Select;
  pass({at(10, 10), press()});
  pass({at(20, 15)});
  EXPECT_EQ(pixelsNot(doc.selectionPreview, kBlankPixel), rectangle(10, 10, 20, 15));
  EXPECT_EQ(getPixel(doc.selectionPreview, 10, 10), 0x646464C8u);
  // The mask still covers the whole canvas, as before the press; only the release would replace
  // it.
  EXPECT_EQ(selectedPixels(doc).size(), size_t(doc.width * doc.height));
}

struct ModeCase {
  const char* what;
  int mode;
  std::pair<int, int> from, to;
  bool ctrl;
  // A function, so that the set is built inside the running test and not while the cases are being
  // listed.
  std::function<PixelSet()> expected;
};

class SelectModes : public Selecting, public ::testing::WithParamInterface<ModeCase> {};

// Each case starts from the rectangle (40, 2)-(45, 4) already selected.
TEST_P(SelectModes, SelectAtTheRelease) {
  const ModeCase c = GetParam();
  // These 18 pixels show what Ctrl does: a case without it must lose them, a case with it must
  // keep them.
  selectWith(SelectRectangle, {40, 2}, {45, 4});
  selectWith(c.mode, c.from, c.to, c.ctrl);
  EXPECT_EQ(selectedPixels(doc), c.expected()) << c.what;
}

// Given an empty set it returns the first rectangle alone, which is the expected result when Ctrl
// adds nothing new.
PixelSet withFirst(PixelSet s) {
  for (const auto& p : rectangle(40, 2, 45, 4)) s.insert(p);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectModes,
    ::testing::Values(
        ModeCase{"rectangle replaces", SelectRectangle, {20, 15}, {10, 10}, false,
                 [] { return rectangle(10, 10, 20, 15); }},
        ModeCase{"rectangle with Ctrl adds", SelectRectangle, {10, 10}, {20, 15}, true,
                 [] { return withFirst(rectangle(10, 10, 20, 15)); }},
        ModeCase{"disc through the release", SelectDisc, {30, 20}, {30, 25}, false,
                 [] {
                   // The radius is the distance from press to release, here from (30, 20) to (30,
                   // 25), so 5.
                   return drawnOn(64, 48, [](Image* i) { fillEllipse(i, 30, 20, 5.0, 0); });
                 }},
        ModeCase{"disc of radius 0 selects nothing", SelectDisc, {30, 20}, {30, 20}, false,
                 [] { return PixelSet{}; }},
        // Pressed elsewhere: the region is taken where the button is released.
        ModeCase{"region under the release, 4-connected", SelectRegion, {50, 40}, {7, 7}, false,
                 [] { return rectangle(5, 5, 9, 9); }},
        ModeCase{"same colour everywhere", SelectSameColor, {50, 40}, {7, 7}, false,
                 [] {
                   // Both squares and the corner pixel, 25 + 25 + 1 = 51 pixels, although the
                   // pieces are not connected.
                   PixelSet s = squares();
                   s.insert({10, 10});
                   return s;
                 }},
        ModeCase{"same colour with Ctrl on a selected pixel adds nothing", SelectSameColor, {0, 0}, {42, 3}, true,
                 [] { return withFirst({}); }}),
    NamedByWhat());

TEST_F(Selecting, EmptySelectionLocksTheCell) {
  // A disc of radius 0 leaves the mask empty, which must mean that nothing may be painted, not
  // that there is no limit.
  selectWith(SelectDisc, {30, 20}, {30, 20});
  doc.tool = Brush;
  doc.primaryColor = 0xFF0000FF;
  Image* before = copyImage(cell());
  pass({at(20, 20), press()});
  pass({at(40, 20)});
  pass({release()});
  EXPECT_TRUE(differences(before, cell()).empty());
  destroyImage(before);
}

TEST_F(Selecting, SelectAllChoosesTheSelectToolAndTintsEverything) {
  selectWith(SelectRectangle, {10, 10}, {20, 15});
  doc.tool = Pencil;
  // A mode other than the one just used, to show that select all changes the tool but keeps the
  // mode.
  doc.selectMode = SelectRegion;
  pass({}, kCtrlA);
  EXPECT_EQ(doc.tool, Select);
  EXPECT_EQ(doc.selectMode, SelectRegion);
  EXPECT_EQ(selectedPixels(doc).size(), size_t(doc.width * doc.height));
  // With every pixel selected there is no unselected neighbour to carry a border, so the outline
  // is tint throughout.
  EXPECT_EQ(pixelsNot(doc.selectionOutline, kSelectionTint).size(), 0u);
}

struct DeleteCase {
  Tool tool;
  bool deletes;
};

class DeleteKey : public Selecting, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteKey, BlanksTheSelectionOnlyWithTheSelectTool) {
  const DeleteCase c = GetParam();
  selectWith(SelectRectangle, {0, 0}, {7, 7});
  setPixel(cell(), 40, 40, 0x00000000);  // looks blank already; Delete makes it the blank pixel
  const int history = doc.historyPosition;
  // Copied after the transparent pixel is set, so that its change to the blank pixel counts as a
  // difference.
  Image* before = copyImage(cell());
  doc.tool = c.tool;
  pass({}, kKeyDelete);
  PixelSet expected;
  // The selection (0, 0)-(7, 7) overlaps the red square in the nine pixels from (5, 5) to (7, 7);
  // its other pixels were blank already and do not differ. (40, 40) changes although it lies
  // outside the selection.
  if (c.deletes) expected = {{5, 5}, {6, 5}, {7, 5}, {5, 6}, {6, 6}, {7, 6}, {5, 7}, {6, 7}, {7, 7}, {40, 40}};
  EXPECT_EQ(differences(before, cell()), expected);
  if (c.deletes) {
    EXPECT_EQ(cellAt(6, 6), kBlankPixel);
    EXPECT_EQ(cellAt(40, 40), kBlankPixel);
  }
  EXPECT_EQ(doc.historyPosition, history);
  destroyImage(before);
}

// Test names must be unique, and every tool but Select is named Pencil here, so a third tool needs
// a name of its own.
INSTANTIATE_TEST_SUITE_P(Tools, DeleteKey, ::testing::Values(DeleteCase{Select, true}, DeleteCase{Pencil, false}),
                         [](const auto& info) { return std::string(info.param.tool == Select ? "Select" : "Pencil"); });
}  // namespace
