// The canvas frame: mapping, placement, composition, panning, history keys, inactive canvas.
#include "canvas_fixture.h"
#include "../common/case_name.h"

#include <limits>

#include "editor/canvas_view.h"
#include "editor/document_edit.h"
#include "editor/history.h"
#include "raster/selection_outline.h"

namespace {
struct MappingCase {
  float zoom;
  int panX, panY;
  int px, py;      // panel-local mouse
  int x, y;        // document pixel it maps to
};

class CanvasMapping : public CanvasTest, public ::testing::WithParamInterface<MappingCase> {};

// A pencil click marks exactly the pixel the mouse maps to.
TEST_P(CanvasMapping, PencilClickLandsOnMappedPixel) {
  const MappingCase c = GetParam();
  resetCanvas(480, 270, 1000, 920);
  doc.zoom = c.zoom;
  doc.panX = c.panX;
  doc.panY = c.panY;
  doc.primaryColor = 0xFFFF0000;
  pass({moveToPanel(c.px, c.py), press()});
  pass({release()});
  const bool inside = c.x >= 0 && c.x < doc.width && c.y >= 0 && c.y < doc.height;
  EXPECT_EQ(pixelsNot(cell(), kBlankPixel), (inside ? PixelSet{{c.x, c.y}} : PixelSet{}));
}

INSTANTIATE_TEST_SUITE_P(Examples, CanvasMapping,
                         ::testing::Values(MappingCase{1.0f, 0, 0, 500, 460, 238, 134},  // 238.4, 134.0
                                           MappingCase{4.0f, 0, 0, 540, 460, 248, 134},  // 248.4
                                           MappingCase{2.0f, 10, -5, 500, 460, 228, 139},
                                           MappingCase{2.0f, 0, 0, 500, 461, 238, 134},   // 134.5 to even
                                           MappingCase{2.0f, 0, 0, 500, 463, 238, 136},   // 135.5 to even
                                           MappingCase{1.0f, 0, 0, 3, 460, -259, 134}),  // outside: clipped
                         [](const auto& info) {
                           const MappingCase& c = info.param;
                           return caseName({"zoom", signedText(int(c.zoom)), "pan", signedText(c.panX),
                                            signedText(c.panY), "mouse", signedText(c.px), signedText(c.py)});
                         });

// The document is centred on panel pixel (500, 460); its pixel (0, 0) lands at (260, 325),
// blended over the reference: an opaque cell pixel comes out of the view at alpha 254.
TEST_F(CanvasTest, ViewAndReferenceArePlacedAndBlended) {
  resetCanvas(480, 270, 1000, 920);
  fillImage(overlay.displayImage, 0xFF000000);
  setPixel(cell(), 0, 0, 0xFFFF0000);
  pass();
  EXPECT_EQ(getPixel(doc.viewImage, 0, 0), 0xFEFF0000u);
  EXPECT_EQ(getPixel(panel.image, 260, 325), 0xFFFD0000u);
  EXPECT_EQ(getPixel(panel.image, 262, 325), 0xFF000000u);  // reference under a blank view
  EXPECT_EQ(getPixel(panel.image, 259, 325), 0xFF191919u);  // cleared, outside both pictures
  EXPECT_EQ(getPixel(panel.image, 260, 324), 0xFF191919u);
}

struct LayerCase {
  const char* what;
  int frame;
  bool onionKey;
  uint32_t previousFrame0, currentLayer0, currentLayer1;  // pixels at (5, 5)
  uint32_t seen;                                          // view pixel at (5, 5)
};

class CanvasLayers : public CanvasTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(CanvasLayers, ComposedInOrder) {
  const LayerCase c = GetParam();
  insertFrameAfter(doc);
  appendLayer(doc);
  doc.currentFrame = c.frame;
  setPixel(cell(0, 0), 5, 5, c.previousFrame0);
  setPixel(cell(c.frame, 0), 5, 5, c.currentLayer0);
  setPixel(cell(c.frame, 1), 5, 5, c.currentLayer1);
  pass({}, "", c.onionKey ? std::set<int>{kScanKey3} : std::set<int>{});
  EXPECT_EQ(getPixel(doc.viewImage, 5, 5), c.seen) << c.what;
}

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasLayers,
    ::testing::Values(LayerCase{"layer 0 lies over layer 1", 1, false, kBlankPixel, kRed, kBlue, 0xFEFE0000},
                      LayerCase{"layer 1 shows where layer 0 is blank", 1, false, kBlankPixel, kBlankPixel, kBlue,
                                0xFE0000FF},
                      LayerCase{"onion skin with 3 held", 1, true, kGreen, kBlankPixel, kBlankPixel, 0xFE00FF00},
                      LayerCase{"no onion skin without 3", 1, false, kGreen, kBlankPixel, kBlankPixel, kBlankPixel},
                      LayerCase{"onion skin lies beneath the frame", 1, true, kGreen, kRed, kBlankPixel, 0xFEFE0000},
                      LayerCase{"no onion skin at frame 0", 0, true, kBlankPixel, kRed, kBlankPixel, 0xFEFF0000}),
    NamedByWhat());

// Every ingredient at once, on a width that is no multiple of any block size and with blank
// runs beside dense ones: the view must equal the documented steps done blit by blit.
class CanvasComposition : public CanvasTest, public ::testing::WithParamInterface<int> {};

TEST_P(CanvasComposition, EqualsStepByStepBlits) {
  resetCanvas(61, 37, 122, 74);
  insertFrameAfter(doc);
  appendLayer(doc);
  appendLayer(doc);
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  const uint32_t alphas[] = {0x00, 0x01, 0x7F, 0xFE, 0xFF};
  for (int f = 0; f < 2; ++f)
    for (int l = 0; l < 3; ++l)
      for (int y = 0; y < doc.height; ++y)
        for (int x = 0; x < doc.width; ++x) {
          const uint32_t colour = (alphas[next() % 5] << 24) | (next() >> 8 & 0x00FFFFFF);
          if ((x / 9 + y + l) % 3 == 0 || next() % 50 == 0) setPixel(cell(f, l), x, y, colour);
        }
  if (GetParam() == 0) {
    doc.tool = Select;
    drag({10, 10}, {30, 20});             // a tinted outline with its border
    pass({at(40, 30), press()});          // a selection rectangle being dragged
    pass({at(50, 34)}, "", {kScanKey3});  // preview drawn, onion skin on
    ASSERT_FALSE(pixelsNot(doc.selectionPreview, kBlankPixel).empty());
  } else {
    selectRectangle(3, 3, 40, 30);
    doc.tool = Move;
    pass({at(10, 10), press()});
    pass({at(17, 12)}, "", {kScanKey3});  // the lifted piece in the stroke layer
    ASSERT_FALSE(pixelsNot(doc.strokeLayer, kKeyColour).empty());
  }
  Image* expected = createImage(doc.width, doc.height, kBlankPixel);
  for (int f : {0, 1})
    for (int l = 2; l >= 0; --l) blitAlpha(expected, cell(f, l), 0, 0);
  blitKeyed(expected, doc.strokeLayer, 0, 0);
  blitAlpha(expected, doc.selectionOutline, 0, 0);
  blitAlpha(expected, doc.selectionPreview, 0, 0);
  EXPECT_TRUE(differences(expected, doc.viewImage).empty());
  destroyImage(expected);
}

INSTANTIATE_TEST_SUITE_P(SelectDragAndMoveDrag, CanvasComposition, ::testing::Values(0, 1));

// Tinted onion skin: the neighbours in pure red (before) and blue (after), whatever their
// colours, at the nearest frame's strength, beneath the current frame; while "3" is held.
TEST_F(CanvasTest, TintedOnionSkinShowsBothNeighboursInTheirTints) {
  insertFrameAfter(doc);
  insertFrameAfter(doc);
  doc.currentFrame = 1;
  doc.onionTinted = true;
  setPixel(cell(0, 0), 5, 5, 0xFF000000);  // a dark line on the previous frame
  setPixel(cell(0, 0), 4, 5, 0xFFFFFF00);  // a yellow one
  setPixel(cell(2, 0), 6, 5, 0xFF000000);  // and on the next
  setPixel(cell(2, 0), 7, 5, 0xFFFFFFFF);  // light paint
  setPixel(cell(0, 0), 8, 5, 0xFF000000);
  setPixel(cell(1, 0), 8, 5, 0xFF00FF00);  // the current frame lies on top
  pass({}, "", {kScanKey3});
  // The tint at 224 of 256 of the frame's coverage (254, as composed) blended onto the blank view.
  EXPECT_EQ(getPixel(doc.viewImage, 5, 5), 0xC0FF2121u);
  EXPECT_EQ(getPixel(doc.viewImage, 4, 5), 0xC0FF2121u) << "yellow reads red too";
  EXPECT_EQ(getPixel(doc.viewImage, 6, 5), 0xC02121FFu);
  EXPECT_EQ(getPixel(doc.viewImage, 7, 5), 0xC02121FFu) << "light paint reads blue too";
  EXPECT_EQ(getPixel(doc.viewImage, 8, 5) & 0x00FF00FFu, 0u) << "the current frame covers the red";
  pass();
  EXPECT_EQ(getPixel(doc.viewImage, 5, 5), kBlankPixel) << "nothing without 3 held";
  // Only the frames next to the current one: frame 2 is two away from frame 0 and back.
  doc.currentFrame = 0;
  pass({}, "", {kScanKey3});
  EXPECT_EQ(getPixel(doc.viewImage, 6, 5), kBlankPixel);
  doc.currentFrame = 2;
  pass({}, "", {kScanKey3});
  EXPECT_EQ(getPixel(doc.viewImage, 5, 5), kBlankPixel);
  EXPECT_EQ(getPixel(cell(0, 0), 5, 5), 0xFF000000u) << "the cells themselves are not touched";
}

// Switched on, the onion skin needs no key: its range of frames on each side, each further
// one fainter, tinted or in their own colours; the tint reads over a mid-grey video.
TEST_F(CanvasTest, SwitchedOnOnionSkinFadesWithDistance) {
  for (int i = 0; i < 6; ++i) insertFrameAfter(doc);
  doc.currentFrame = 3;
  for (int f = 0; f < 7; ++f) setPixel(cell(f, 0), 10 + f, 5, 0xFFFFFF00);  // a yellow pixel per frame
  fillImage(overlay.displayImage, 0xFF808080);
  doc.onion.on = true;
  doc.onion.range = 3;
  for (bool tinted : {true, false}) {
    SCOPED_TRACE(tinted ? "tinted" : "own colours");
    doc.onionTinted = tinted;
    pass();
    uint32_t alphaBefore = 0, alphaAfter = 0;
    for (int k = 1; k <= 3; ++k) {
      const uint32_t before = getPixel(doc.viewImage, 13 - k, 5), after = getPixel(doc.viewImage, 13 + k, 5);
      if (k > 1) {
        EXPECT_LT(before >> 24, alphaBefore) << k;
        EXPECT_LT(after >> 24, alphaAfter) << k;
      }
      alphaBefore = before >> 24;
      alphaAfter = after >> 24;
      EXPECT_GT(alphaBefore, 0u);
      EXPECT_GT(alphaAfter, 0u);
      const auto channel = [](uint32_t p, int shift) { return (p >> shift) & 0xFF; };
      if (tinted) {
        // Pure red and pure blue over the blank view: the other two channels stay equal.
        EXPECT_EQ(channel(before, 16), 0xFFu) << k;
        EXPECT_EQ(channel(before, 8), channel(before, 0)) << k;
        EXPECT_LT(channel(before, 8), 0xFFu) << k;
        EXPECT_EQ(channel(after, 0), 0xFFu) << k;
        EXPECT_EQ(channel(after, 16), channel(after, 8)) << k;
        EXPECT_LT(channel(after, 16), 0xFFu) << k;
      } else {
        for (uint32_t p : {before, after}) {
          EXPECT_EQ(p & 0x00FFFF00u, 0x00FFFF00u) << "yellow stays yellow " << k;
          EXPECT_LT(channel(p, 0), 0xFFu) << k;
        }
      }
    }
    // On the canvas, over the grey video, the nearest frames read in their tints.
    // At zoom 1 document pixel (x, y) lies at panel pixel (x + 33, y + 25).
    const uint32_t shownBefore = getPixel(panel.image, 12 + 33, 5 + 25);
    const uint32_t shownAfter = getPixel(panel.image, 14 + 33, 5 + 25);
    if (tinted) {
      EXPECT_GT((shownBefore >> 16) & 0xFF, ((shownBefore >> 8) & 0xFF) + 60) << std::hex << shownBefore;
      EXPECT_GT(shownAfter & 0xFF, ((shownAfter >> 16) & 0xFF) + 60) << std::hex << shownAfter;
    }
  }
  doc.onion.on = false;
  pass();
  EXPECT_EQ(getPixel(doc.viewImage, 12, 5), kBlankPixel) << "switched off";
}

// The row-by-row composition with tinted neighbours equals the blit-by-blit one.
TEST_F(CanvasTest, TintedOnionRowsEqualBlits) {
  resetCanvas(53, 29, 106, 58);
  insertFrameAfter(doc);
  insertFrameAfter(doc);
  appendLayer(doc);
  uint32_t seed = 777;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int f = 0; f < 3; ++f)
    for (int l = 0; l < 2; ++l)
      for (int y = 0; y < doc.height; ++y)
        for (int x = 0; x < doc.width; ++x)
          if (next() % 3 == 0) setPixel(cell(f, l), x, y, next());
  struct Setting {
    bool tinted, on;
    int range;
  } settings[] = {{true, false, 1}, {true, true, 3}, {false, true, 2}};
  for (const Setting& setting : settings) {
    doc.onionTinted = setting.tinted;
    doc.onion.on = setting.on;
    doc.onion.range = setting.range;
    for (int frame : {0, 1, 2}) {
      doc.currentFrame = frame;
      composeViewByBlits(doc, true);
      Image* expected = createImage(doc.width, doc.height, kBlankPixel);
      blitCopy(expected, doc.viewImage, 0, 0);
      composeView(doc, true, false);
      EXPECT_TRUE(differences(expected, doc.viewImage).empty()) << frame << " range " << setting.range;
      destroyImage(expected);
    }
  }
}

struct PanCase {
  std::vector<int> buttons;
  int startPanX;
  int dx;  // screen pixels moved in one pass
  int panX;
};

class CanvasPanning : public CanvasTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(CanvasPanning, PansByWholeDocumentPixels) {
  const PanCase c = GetParam();
  doc.zoom = 4.0f;
  doc.panX = c.startPanX;
  pass({moveToPanel(60, 40)});
  std::vector<Event> down;
  for (int b : c.buttons) down.push_back(press(b));
  pass(down);
  pass({moveToPanel(60 + c.dx, 40)});
  EXPECT_EQ(doc.panX, c.panX);
  EXPECT_EQ(doc.panY, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasPanning,
                         ::testing::Values(PanCase{{4}, 0, 3, 1},      // 0.75 rounds to 1
                                           PanCase{{4}, 0, 2, 0},      // 0.5 to even
                                           PanCase{{4}, 1, 2, 2},      // 1.5 to even
                                           PanCase{{2}, 0, -8, -2},
                                           PanCase{{4, 2}, 0, 4, 2},   // both buttons: twice
                                           PanCase{{1}, 0, 8, 0}),    // the left button draws instead
                         [](const auto& info) {
                           std::string buttons;
                           for (int b : info.param.buttons) buttons += signedText(b) + "_";
                           return caseName({"button", buttons, "from", signedText(info.param.startPanX), "by",
                                            signedText(info.param.dx)});
                         });

TEST_F(CanvasTest, RightButtonPanRecordsASnapshotWithThePencil) {
  const int before = doc.historyPosition;
  pass({at(10, 10)});
  pass({press(2)});
  pass({at(14, 10)});
  pass({release(2)});
  EXPECT_EQ(doc.historyPosition, before + 1);
  EXPECT_EQ(pixelsNot(cell(), kBlankPixel).size(), 0u);
}

// Key texts act only while the canvas panel is in front, wherever the mouse is.
TEST_F(CanvasTest, UndoAndRedoKeysWorkWithTheMouseOutside) {
  click(3, 3);
  ASSERT_EQ(cellAt(3, 3), 0xFF000000u);
  panel.mouseInside = 0;
  pass({}, std::string(1, char(26)));
  EXPECT_EQ(cellAt(3, 3), kBlankPixel);
  pass({}, std::string(1, char(25)));
  EXPECT_EQ(cellAt(3, 3), 0xFF000000u);
}

struct InactiveCase {
  const char* what;
  uint8_t front, mouseInside;
  int32_t state;
  float zoom;
};

class CanvasInactive : public CanvasTest, public ::testing::WithParamInterface<InactiveCase> {};

// No tool acts, no snapshot is taken, yet the panel is still drawn.
TEST_P(CanvasInactive, NoToolActs) {
  const InactiveCase c = GetParam();
  panel.front = c.front;
  panel.mouseInside = c.mouseInside;
  panel.state = c.state;
  doc.zoom = c.zoom;
  const int history = doc.historyPosition;
  const int centre = panel.width / 2;
  for (Tool tool : {Pencil, Brush, Fill, Line}) {
    doc.tool = tool;
    pass({moveToPanel(centre, 40), press(), press(4)});
    pass({moveToPanel(centre + 9, 45)});
    pass({release(), release(4)});
  }
  doc.tool = Picker;
  pass({moveToPanel(centre, 40), press()});
  pass({release()});
  EXPECT_EQ(pixelsNot(cell(), kBlankPixel).size(), 0u) << c.what;
  EXPECT_EQ(doc.historyPosition, history) << c.what;
  EXPECT_EQ(doc.primaryColor, 0xFF000000u) << c.what;
  EXPECT_EQ(doc.panX, 0) << c.what;
  // The image is changed behind the canvas's back, so it is told to draw it again.
  fillImage(panel.image, 0);
  forgetPanelDrawing(panel);
  pass();
  EXPECT_EQ(getPixel(panel.image, 0, 0), 0xFF191919u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasInactive,
                         ::testing::Values(InactiveCase{"another panel in front", 0, 1, 0, 1.0f},
                                           InactiveCase{"panel being moved", 1, 1, 1, 1.0f},
                                           InactiveCase{"panel being resized", 1, 1, 2, 1.0f},
                                           InactiveCase{"zoom 0", 1, 1, 0, 0.0f},
                                           InactiveCase{"zoom below 0", 1, 1, 0, -0.3f},
                                           InactiveCase{"zoom not a number", 1, 1, 0,
                                                        std::numeric_limits<float>::quiet_NaN()}),
                         NamedByWhat());
}  // namespace

namespace {
// The grid lies on the first column and row of every document pixel but the first, from
// zoom 4 up, only on the canvas: the cells and the view stay as they were.
TEST_F(CanvasTest, PixelGridLiesBetweenThePixelsFromZoomFour) {
  for (int y = 0; y < kDocHeight; ++y)
    for (int x = 0; x < kDocWidth; ++x) setPixel(cell(), x, y, (x + y) % 2 ? 0xFF000000 : 0xFFFFFFFF);
  Image* cellBefore = copyImage(cell());
  for (float zoom : {4.0f, 3.0f, 6.0f}) {
    SCOPED_TRACE(zoom);
    doc.zoom = zoom;
    doc.pixelGrid = false;
    pass();
    Image* plain = copyImage(panel.image);
    // Where one document pixel gives way to the next along row 40 and column 40.
    std::set<int> columns, rows;
    for (int x = 1; x < plain->width; ++x)
      if (getPixel(plain, x, 40) != getPixel(plain, x - 1, 40)) columns.insert(x);
    for (int y = 1; y < plain->height; ++y)
      if (getPixel(plain, 40, y) != getPixel(plain, 40, y - 1)) rows.insert(y);
    doc.pixelGrid = true;
    pass();
    std::set<int> gridColumns, gridRows;
    for (int x = 0; x < plain->width; ++x)
      if (getPixel(panel.image, x, 41) != getPixel(plain, x, 41) && getPixel(panel.image, x, 43) != getPixel(plain, x, 43))
        gridColumns.insert(x);
    for (int y = 0; y < plain->height; ++y)
      if (getPixel(panel.image, 41, y) != getPixel(plain, 41, y) && getPixel(panel.image, 43, y) != getPixel(plain, 43, y))
        gridRows.insert(y);
    if (zoom < 4.0f) {
      EXPECT_TRUE(differences(plain, panel.image).empty()) << "no grid below zoom 4";
    } else {
      // At these zooms the view is larger than the panel: every change is between two pixels.
      EXPECT_EQ(gridColumns, columns);
      EXPECT_EQ(gridRows, rows);
    }
    destroyImage(plain);
  }
  EXPECT_TRUE(differences(cellBefore, cell()).empty());
  destroyImage(cellBefore);
}
}  // namespace

namespace {

// Painting a skin, undo brings back the part's pixels but stays on the part and at the zoom
// that were showing: the parts are the frames, and a snapshot holds the ones of its time.
TEST_F(CanvasTest, UndoWhilePaintingASkinKeepsThePartAndZoomOnShow) {
  std::vector<Image*> parts;
  for (int i = 0; i < 3; ++i) parts.push_back(createImage(100, 100, kBlankPixel));
  ASSERT_TRUE(attachImageList(doc, parts));
  doc.currentFrame = 0;
  setPixel(editedCell(doc), 5, 5, 0xFF000000);  // a stroke on part 1
  recordHistory(doc);
  doc.currentFrame = 2;  // part 3 shown, zoomed in
  doc.zoom = 3.0f;
  doc.panX = 7;
  pass({}, "\x1a");  // Ctrl+Z
  EXPECT_EQ(getPixel(parts[0], 5, 5), kBlankPixel) << "the stroke is undone";
  EXPECT_EQ(doc.currentFrame, 2);
  EXPECT_FLOAT_EQ(doc.zoom, 3.0f);
  EXPECT_EQ(doc.panX, 7);
  pass({}, "\x19");  // Ctrl+Y
  EXPECT_EQ(getPixel(parts[0], 5, 5), 0xFF000000u);
  EXPECT_EQ(doc.currentFrame, 2);
  EXPECT_FLOAT_EQ(doc.zoom, 3.0f);
  releaseCells(doc);  // the parts are the test's
  for (Image* part : parts) destroyImage(part);
}

}  // namespace
