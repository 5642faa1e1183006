// The drawing tools through editCanvas: what reaches the cell, when, and the snapshots.
#include "canvas_fixture.h"
#include "../common/case_name.h"

#include <cstdio>
#include <functional>

namespace {
// Feeds scripted mouse events to the canvas pass by pass, then reads the cell's pixels, the
// primary colour, the anchor and the history position. The pencil and the fill change the cell
// while the button is down; the shape tools leave it alone until the release, and the picker
// records no snapshot. How events are split into passes, and their order within one, is part of
// what is tested.
constexpr uint32_t kInk = 0xFF112233;

TEST_F(CanvasTest, PencilClickPaintsOnePixelAndRecordsOnRelease) {
  doc.primaryColor = kInk;
  const int before = doc.historyPosition;
  // The press alone must paint, yet the history position stays put until the button comes up, so a
  // stroke is one undo step.
  pass({at(10, 10), press()});
  EXPECT_EQ(pixelsNot(cell(), kBlankPixel), (PixelSet{{10, 10}}));
  EXPECT_EQ(doc.historyPosition, before);
  pass({release()});
  EXPECT_EQ(cellAt(10, 10), kInk);
  EXPECT_EQ(doc.historyPosition, before + 1);
}

// Moves within one pass are joined segment by segment. On a slow pass the last moves of a
// quick stroke come with the release: they were made with the button down, so they stay in
// the cell; what follows the release does not.
TEST_F(CanvasTest, PencilDragJoinsEveryEventUpToTheRelease) {
  doc.primaryColor = kInk;
  pass({at(5, 5), press()});
  pass({at(10, 5), at(10, 9)});
  // The move before the release extends the stroke to (14, 9); the one to (30, 30) follows it in
  // the same pass and must leave no trace.
  pass({at(14, 9), release(), at(30, 30)});
  PixelSet expected = rectangle(5, 5, 10, 5);
  for (const auto& p : rectangle(10, 5, 10, 9)) expected.insert(p);
  for (const auto& p : rectangle(10, 9, 14, 9)) expected.insert(p);
  EXPECT_EQ(pixelsNot(cell(), kBlankPixel), expected);
}

struct DiscCase {
  const char* what;
  Tool tool;
  uint32_t primary, secondary, cellFill;
  uint32_t disc;  // what the disc's pixels become
};

class DiscTools : public CanvasTest, public ::testing::WithParamInterface<DiscCase> {};

// The radius-5 disc along the whole path, so two far-apart events leave one unbroken band.
TEST_P(DiscTools, DiscAlongThePath) {
  const DiscCase c = GetParam();
  doc.tool = c.tool;
  doc.primaryColor = c.primary;
  doc.secondaryColor = c.secondary;
  fillImage(cell(), c.cellFill);
  pass({at(10, 20), press()});
  pass({at(40, 20)});
  pass({release()});
  const PixelSet expected = drawn([](Image* i) {
    for (int x = 10; x <= 40; ++x) fillEllipse(i, x, 20, 5.0, 0xFF000000);
  });
  EXPECT_EQ(pixelsNot(cell(), c.cellFill), expected) << c.what;
  EXPECT_EQ(cellAt(25, 20), c.disc) << c.what;
  EXPECT_EQ(cellAt(46, 20), c.cellFill) << c.what;
  EXPECT_EQ(cellAt(25, 25), c.disc) << c.what;
}

// The eraser paints the secondary colour, so its cases give a different primary to catch a mix-up.
// Erasing is tried on a filled cell, where it shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiscTools,
    ::testing::Values(DiscCase{"brush paints the primary colour", Brush, kInk, kBlankPixel, kBlankPixel, kInk},
                      DiscCase{"eraser with the blank secondary erases", Eraser, kInk, kBlankPixel, 0xFF00FF00,
                               kBlankPixel},
                      DiscCase{"eraser with an opaque secondary paints", Eraser, kInk, 0xFF445566, kBlankPixel,
                               0xFF445566}),
    NamedByWhat());

// A diamond of diagonal lines touches only corner to corner: the fill stays inside, and a
// held button dragged outside fills the outside too.
TEST_F(CanvasTest, FillKeepsInsideADiagonalOutlineAndFollowsTheDrag) {
  const uint32_t line = 0xFF000000, paint = 0xFFFF0000;
  Image* c = cell();
  // Four sides of 10 steps around the centre (32, 14) make 40 outline pixels, each corner shared
  // by two sides.
  drawLine(c, 32, 4, 42, 14, line);
  drawLine(c, 42, 14, 32, 24, line);
  drawLine(c, 32, 24, 22, 14, line);
  drawLine(c, 22, 14, 32, 4, line);
  doc.tool = Fill;
  doc.primaryColor = paint;
  pass({at(32, 14), press()});
  PixelSet inside;
  for (int y = 0; y < doc.height; ++y)
    for (int x = 0; x < doc.width; ++x)
      if (std::abs(x - 32) + std::abs(y - 14) < 10) inside.insert({x, y});
  // 181 pixels lie inside, so 221 are expected with the outline. The total shows that no paint
  // leaked out, and the loop below that the inside has no gaps.
  EXPECT_EQ(pixelsNot(c, kBlankPixel).size(), inside.size() + 40);
  for (const auto& p : inside) ASSERT_EQ(cellAt(p.first, p.second), paint);
  // The button is still down, so this move alone starts a second fill, which runs around the
  // diamond to the far corner.
  pass({at(2, 2)});
  pass({release()});
  EXPECT_EQ(cellAt(2, 2), paint);
  EXPECT_EQ(cellAt(63, 47), paint);
  EXPECT_EQ(cellAt(32, 4), line);
}

struct OutsideCase {
  const char* what;
  Tool tool;
  uint32_t cellFill;
  uint32_t cellAfter, primaryAfter;
};

class OutsideTheDocument : public CanvasTest, public ::testing::WithParamInterface<OutsideCase> {};

// Left of the document the colour read is 0xFFFFFFFF; the fill starts at column 0 of the row.
TEST_P(OutsideTheDocument, ReadsOutsideAsOpaqueWhite) {
  const OutsideCase c = GetParam();
  fillImage(cell(), c.cellFill);
  doc.tool = c.tool;
  doc.primaryColor = 0xFF336699;
  const int history = doc.historyPosition;
  // A white cell matches the colour read outside, so the fill spreads from (0, 10) over the whole
  // cell. A blank cell does not match and stays as it is.
  pass({at(-3, 10), press()});
  pass({release()});
  EXPECT_EQ(pixelsNot(cell(), c.cellAfter).size(), 0u) << c.what;
  EXPECT_EQ(doc.primaryColor, c.primaryAfter) << c.what;
  // A fill records its snapshot even when no pixel changed, as in the blank cell case.
  EXPECT_EQ(doc.historyPosition, history + (c.tool == Picker ? 0 : 1)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideTheDocument,
    ::testing::Values(OutsideCase{"fill of an opaque white cell", Fill, 0xFFFFFFFF, 0xFF336699, 0xFF336699},
                      OutsideCase{"fill of a blank cell", Fill, kBlankPixel, kBlankPixel, 0xFF336699},
                      OutsideCase{"picker", Picker, 0x80123456, 0x80123456, 0xFFFFFFFF}),
    NamedByWhat());

TEST_F(CanvasTest, PickerTakesTheCellColourWithoutASnapshot) {
  setPixel(cell(), 7, 8, 0x80123456);
  doc.tool = Picker;
  const int history = doc.historyPosition;
  click(7, 8);
  EXPECT_EQ(doc.primaryColor, 0x80123456u);
  EXPECT_EQ(doc.historyPosition, history);
}

TEST_F(CanvasTest, RecolorReplacesEveryPixelOfTheColour) {
  // These three do not touch, so a fill from the clicked one could not reach the others. The pixel
  // at (5, 5) is one step of green away and must stay: the match is exact.
  for (int x : {3, 30, 60}) setPixel(cell(), x, 40, 0xFF00FF00);
  setPixel(cell(), 5, 5, 0xFF00FE00);
  doc.tool = Recolor;
  doc.primaryColor = kInk;
  click(30, 40);
  EXPECT_EQ(pixelsNot(cell(), kBlankPixel), (PixelSet{{3, 40}, {30, 40}, {60, 40}, {5, 5}}));
  for (int x : {3, 30, 60}) EXPECT_EQ(cellAt(x, 40), kInk);
  EXPECT_EQ(cellAt(5, 5), 0xFF00FE00u);
}

struct ShapeCase {
  const char* what;
  Tool tool;
  std::pair<int, int> from, to;
  std::function<void(Image*)> draw;  // the committed shape, in kInk
};

class ShapeTools : public CanvasTest, public ::testing::WithParamInterface<ShapeCase> {};

// The cell is untouched during the drag; the release commits the shape with one snapshot.
TEST_P(ShapeTools, CommittedOnlyAtTheRelease) {
  const ShapeCase c = GetParam();
  doc.tool = c.tool;
  doc.primaryColor = kInk;
  const int history = doc.historyPosition;
  pass({at(c.from.first, c.from.second), press()});
  // A stop 3 right of and 2 below the target comes first; if it left anything in the cell, the
  // committed shape would show it.
  pass({at(c.to.first + 3, c.to.second + 2)});
  pass({at(c.to.first, c.to.second)});
  EXPECT_EQ(pixelsNot(cell(), kBlankPixel).size(), 0u) << c.what;
  EXPECT_EQ(doc.historyPosition, history) << c.what;
  pass({release()});
  EXPECT_EQ(pixelsNot(cell(), kBlankPixel), drawn(c.draw)) << c.what;
  EXPECT_EQ(doc.historyPosition, history + 1) << c.what;
  // An anchor of -1 means that no gesture is open.
  EXPECT_EQ(doc.anchorX, -1);
}

// A circle's radius is the distance dragged. The ellipse adds height over width as its aspect, 5 /
// 10 = 0.5 in the first case. A horizontal drag, which would give 0, makes a circle instead; a
// vertical one has no width to divide by and becomes a line through the centre, from 10 - 6 = 4 to
// 10 + 6 = 16. Radius 0 draws nothing but still records a snapshot.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeTools,
    ::testing::Values(
        ShapeCase{"horizontal line", Line, {5, 5}, {20, 5}, [](Image* i) { drawLine(i, 5, 5, 20, 5, kInk); }},
        ShapeCase{"zero-length line", Line, {7, 7}, {7, 7}, [](Image* i) { setPixel(i, 7, 7, kInk); }},
        ShapeCase{"line from left of the document", Line, {-5, 10}, {10, 12},
                  [](Image* i) { drawLine(i, -5, 10, 10, 12, kInk); }},
        ShapeCase{"circle through the release", Circle, {30, 20}, {36, 20},
                  [](Image* i) { drawEllipse(i, 30, 20, 6.0, kInk); }},
        ShapeCase{"circle of radius 0", Circle, {30, 20}, {30, 20}, [](Image*) {}},
        // r = 11.18, aspect 0.5: x radius 11.18, y radius 5.59.
        ShapeCase{"ellipse", Ellipse, {50, 30}, {40, 25},
                  [](Image* i) { drawEllipse(i, 50, 30, std::sqrt(125.0f), kInk, 0.5); }},
        ShapeCase{"ellipse of a horizontal drag is a circle", Ellipse, {30, 20}, {38, 20},
                  [](Image* i) { drawEllipse(i, 30, 20, 8.0, kInk); }},
        ShapeCase{"ellipse of a vertical drag down", Ellipse, {20, 10}, {20, 16},
                  [](Image* i) { drawLine(i, 20, 4, 20, 16, kInk); }},
        ShapeCase{"ellipse of a vertical drag up", Ellipse, {20, 30}, {20, 24},
                  [](Image* i) { drawLine(i, 20, 24, 20, 36, kInk); }}),
    NamedByWhat());

// A release over another panel leaves the gesture open; the next release inside commits.
TEST_F(CanvasTest, GestureSurvivesAReleaseOutsideTheCanvas) {
  doc.tool = Line;
  doc.primaryColor = kInk;
  pass({at(5, 5), press()});
  panel.mouseInside = 0;
  pass({at(20, 5), release()});
  EXPECT_NE(doc.anchorX, -1);
  EXPECT_EQ(pixelsNot(cell(), kBlankPixel).size(), 0u);
  panel.mouseInside = 1;
  // The anchor of the first press is still set, so this press does not move it: the line starts at
  // (5, 5).
  pass({at(20, 10), press()});
  pass({release()});
  EXPECT_EQ(pixelsNot(cell(), kBlankPixel), drawn([](Image* i) { drawLine(i, 5, 5, 20, 10, kInk); }));
}

struct ClipCase {
  Tool tool;
  uint32_t colour;
};

class SelectionClipsEveryTool : public CanvasTest, public ::testing::WithParamInterface<ClipCase> {};

// With only (10, 10)-(20, 15) selected, no tool changes a pixel outside it, whatever the
// colour; a colour that looks like the key colour cannot be painted at all.
TEST_P(SelectionClipsEveryTool, OnlySelectedPixelsChange) {
  const ClipCase c = GetParam();
  selectRectangle(10, 10, 20, 15);
  const PixelSet selected = rectangle(10, 10, 20, 15);
  ASSERT_EQ(pixelsNot(doc.selectionMask, kUnselected), selected);
  // Green differs from the three colours tried, so painted pixels show up as changes, and a flat
  // cell gives the fill room to spread past the selection.
  fillImage(cell(), 0xFF00FF00);
  doc.tool = c.tool;
  doc.primaryColor = doc.secondaryColor = c.colour;
  switch (c.tool) {
    case Fill:
    case Recolor:
      click(15, 12);
      break;
    case Line:
      drag({5, 12}, {25, 12});
      break;
    case Circle:
      // Radius 4 around (15, 12) reaches rows 8 and 16, just past the selected 10 to 15.
      drag({15, 12}, {15, 16});
      break;
    case Ellipse:
      drag({15, 12}, {23, 13});
      break;
    default:
      pass({at(5, 12), press()});
      pass({at(15, 12), at(25, 12)});
      pass({release()});
  }
  const PixelSet changed = pixelsNot(cell(), 0xFF00FF00);
  for (const auto& p : changed) ASSERT_TRUE(selected.count(p)) << "changed outside at " << p.first << "," << p.second;
  // Without the second branch, a tool that painted nothing at all would pass the check above.
  if (isKeyColour(c.colour)) EXPECT_TRUE(changed.empty());
  else EXPECT_FALSE(changed.empty());
}

std::vector<ClipCase> clipCases() {
  std::vector<ClipCase> cases;
  for (Tool tool : {Pencil, Brush, Eraser, Fill, Recolor, Line, Circle, Ellipse})
    for (uint32_t colour : {0xFFFF0000u, 0x00123456u, 0x80FF00FFu}) cases.push_back({tool, colour});
  return cases;
}
INSTANTIATE_TEST_SUITE_P(ToolsAndColours, SelectionClipsEveryTool, ::testing::ValuesIn(clipCases()),
                         [](const auto& info) {
                           char name[32];
                           std::snprintf(name, sizeof name, "tool%d_%08X", info.param.tool, info.param.colour);
                           return std::string(name);
                         });
}  // namespace

namespace {
// A sized tip draws its footprint at a click: square and round, odd and even, at the edge.
TEST_F(CanvasTest, SizedTipsPaintTheirFootprintAtAClick) {
  struct Case {
    Tool tool;
    int size;
    bool square;
    int x, y;
    PixelSet expected;
  } cases[] = {
      {Pencil, 3, true, 10, 10, rectangle(9, 9, 11, 11)},
      {Brush, 2, false, 20, 20, rectangle(20, 20, 21, 21)},
      {Brush, 32, true, 30, 20, rectangle(15, 5, 46, 36)},
      {Eraser, 5, true, 0, 0, rectangle(0, 0, 2, 2)},
  };
  for (const Case& c : cases) {
    resetCanvas(kDocWidth, kDocHeight, 2 * kDocWidth, 2 * kDocHeight);
    doc.tool = c.tool;
    doc.secondaryColor = kInk;
    doc.toolSettings.tips[size_t(c.tool)] = {c.size, c.square};
    click(c.x, c.y);
    EXPECT_EQ(pixelsNot(cell(), kBlankPixel), c.expected) << c.tool << " size " << c.size;
  }
}
}  // namespace

namespace {
// Alt with the left button takes the drawing colour from the reference under the pointer,
// whatever the tool, and draws nothing; without Alt the tool draws again.
TEST_F(CanvasTest, AltClickPicksFromTheReference) {
  // The reference is twice the document: its left half shows at document x 0 to 31.
  fillBox(overlay.displayImage, 0, 0, kDocWidth - 1, 2 * kDocHeight - 1, 0x00C08040);  // as a capture: alpha 0
  doc.tool = Brush;
  const int history = doc.historyPosition;
  pass({at(10, 20), press()}, "", {kScanAlt});
  pass({at(12, 22)}, "", {kScanAlt});
  pass({release()}, "", {kScanAlt});
  EXPECT_EQ(doc.primaryColor, 0xFFC08040u) << "opaque, as the reference shows";
  EXPECT_TRUE(pixelsNot(cell(), kBlankPixel).empty());
  EXPECT_EQ(doc.historyPosition, history);
  pass({at(50, 20), press()}, "", {kScanAlt});
  pass({release()});
  EXPECT_EQ(doc.primaryColor, kReference) << "the right half";
  click(10, 20);
  EXPECT_EQ(cellAt(10, 20), kReference);
}
}  // namespace

namespace {
// Over the canvas with no button held, the freehand tools show where the next press would
// paint: the outline of their tip, in the stroke layer only, never in the cell.
TEST_F(CanvasTest, CursorShowsTheTipsOutline) {
  auto outlineOf = [](const PixelSet& footprint) {
    PixelSet ring;
    for (auto [x, y] : footprint)
      if (!footprint.count({x - 1, y}) || !footprint.count({x + 1, y}) || !footprint.count({x, y - 1}) ||
          !footprint.count({x, y + 1}))
        ring.insert({x, y});
    return ring;
  };
  struct Case {
    Tool tool;
    int size;
    bool square;
    PixelSet footprint;
    uint32_t colour;
  } cases[] = {
      {Pencil, 1, false, {{20, 20}}, kInk},
      {Pencil, 5, true, rectangle(18, 18, 22, 22), kInk},
      {Brush, 0, false, drawnOn(kDocWidth, kDocHeight, [](Image* i) { fillEllipse(i, 20, 20, 5.0, 0xFF000000); }), kInk},
      {Eraser, 4, true, rectangle(19, 19, 22, 22), 0xFF808080},
  };
  for (const Case& c : cases) {
    resetCanvas(kDocWidth, kDocHeight, 2 * kDocWidth, 2 * kDocHeight);
    doc.tool = c.tool;
    doc.primaryColor = kInk;
    doc.toolSettings.tips[size_t(c.tool)] = {c.size, c.square};
    pass({at(20, 20)});
    const PixelSet ring = outlineOf(c.footprint);
    EXPECT_EQ(pixelsNot(doc.strokeLayer, kKeyColour), ring) << c.tool << " size " << c.size;
    EXPECT_EQ(getPixel(doc.strokeLayer, ring.begin()->first, ring.begin()->second), c.colour);
    EXPECT_TRUE(pixelsNot(cell(), kBlankPixel).empty()) << "the cursor reached the cell";
  }
}
}  // namespace
