/*
 * Drives the widgets of a Gui with scripted mouse passes and checks the index processGui returns,
 * the state left in each widget and the pixels drawn. Tests fill the gui's lists by hand, then the
 * fixture's run() clears the target and calls processGui once per pass. Widget state carries over
 * from pass to pass and from one run() to the next, so a click takes at least a held pass followed
 * by a released one. The target keeps only the last pass's drawing, which is why some runs end
 * with the pointer parked away from the widgets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw.h"
#include "ui/gui.h"

namespace {

// Differs from every widget colour tested here, so a pixel still holding it was not drawn on.
constexpr uint32_t kBackground = 0xFF191919;

// One pass of the mouse as the panel hands it over: position and the left button.
struct Pass {
  int x, y;
  bool held, released;
};

// Fills only the position, held, down and released fields. The fresh-press flag and press position
// keep their defaults, so these tests exercise widgets through holding and releasing alone.
MouseState mouseAt(const Pass& p) {
  MouseState m;
  m.x = p.x, m.y = p.y;
  m.leftHeld = p.held, m.leftDown = p.held, m.leftReleased = p.released;
  return m;
}

Button button(int x, int y, int w, int h, const std::string& label = "") {
  Button b;
  b.x = x, b.y = y, b.width = w, b.height = h, b.label = label;
  return b;
}

struct WidgetTest : ::testing::Test {
  Image* target = createImage(120, 120, kBackground);
  Gui gui;
  ~WidgetTest() override {
    releaseGui(gui);
    destroyImage(target);
  }
  // Returns one result per pass: the index of the button clicked in it, or -1. Clearing the target
  // first keeps an earlier pass's outline or open list from showing in the pixel checks.
  std::vector<int> run(const std::vector<Pass>& passes) {
    std::vector<int> results;
    for (const Pass& p : passes) {
      fillImage(target, kBackground);
      results.push_back(processGui(gui, mouseAt(p), target));
    }
    return results;
  }
};

struct ClickCase {
  const char* name;
  std::vector<Pass> passes;
  // One entry per pass, since run() returns as many results as it gets passes.
  std::vector<int> expected;
};

// A button at (10, 10) of 20 x 10: hit area x 10..29, y 10..19.
TEST_F(WidgetTest, ClickNeedsHoldAndReleaseOverTheButton) {
  const ClickCase cases[] = {
      {"press and release over it",
       {{15, 15, true, false}, {15, 15, false, true}, {15, 15, false, false}},
       {-1, 0, -1}},
      {"drag off before releasing",
       {{15, 15, true, false}, {50, 15, true, false}, {50, 15, false, true}},
       {-1, -1, -1}},
      {"pressed elsewhere, dragged onto it",
       {{50, 50, true, false}, {15, 15, true, false}, {15, 15, false, true}},
       {-1, -1, 0}},
      {"released over it without holding there",
       {{50, 50, true, false}, {50, 50, false, true}, {15, 15, false, true}},
       {-1, -1, -1}},
      {"right column is outside the hit area", {{30, 15, true, false}, {30, 15, false, true}}, {-1, -1}},
      {"bottom row is outside the hit area", {{15, 20, true, false}, {15, 20, false, true}}, {-1, -1}},
      {"top-left corner is inside", {{10, 10, true, false}, {10, 10, false, true}}, {-1, 0}},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh buttons for each case, so a button left armed by one case cannot turn the next case's
    // release into a click.
    gui.buttons = {button(10, 10, 20, 10)};
    EXPECT_EQ(run(c.passes), c.expected);
  }
}

TEST_F(WidgetTest, OverlappingButtonsGiveTheHigherIndex) {
  gui.buttons = {button(10, 10, 40, 20), button(20, 15, 40, 20), button(90, 90, 10, 10)};
  // The point (25, 20) lies in both button 0 (x 10..49, y 10..29) and button 1 (x 20..59, y
  // 15..34). Button 2 is clear of it and shows that the result is the highest index hit, not the
  // last in the list.
  EXPECT_EQ(run({{25, 20, true, false}, {25, 20, false, true}}), (std::vector<int>{-1, 1}));
}

TEST_F(WidgetTest, ButtonFaceCoversOneMorePixelThanItsHitArea) {
  gui.buttons = {button(10, 10, 20, 10)};
  run({{15, 15, true, false}});
  EXPECT_EQ(getPixel(target, 30, 20), 0xFF000000u);  // hover outline on the face's far corner
  EXPECT_EQ(getPixel(target, 29, 19), 0xFF969696u);  // armed face
  EXPECT_EQ(getPixel(target, 31, 15), kBackground);
  run({{100, 100, false, false}});
  EXPECT_EQ(getPixel(target, 30, 20), 0xFF323232u);  // idle face, no outline
  EXPECT_EQ(getPixel(target, 10, 10), 0xFF323232u);
}

TEST_F(WidgetTest, WidgetAtTheOriginHoversForAPanelWithoutInput) {
  gui.buttons = {button(0, 0, 20, 10)};
  run({{0, 0, false, false}});  // a back panel's input is all zero
  EXPECT_TRUE(gui.buttons[0].hover);
  EXPECT_EQ(getPixel(target, 0, 5), 0xFF000000u);
}

TEST_F(WidgetTest, CheckBoxTogglesOnEachClickAndDrawsItsCross) {
  CheckBox box;
  box.x = 10, box.y = 10, box.width = 10, box.height = 10, box.label = "On";
  gui.checkBoxes = {box};
  run({{12, 12, true, false}, {12, 12, false, true}});
  EXPECT_EQ(gui.checkBoxes[0].checked, 1);
  EXPECT_EQ(getPixel(target, 15, 15), 0xFF000000u);  // the cross's centre
  EXPECT_EQ(getPixel(target, 17, 12), 0xFFC8C8C8u);
  // The second click clears the mark; the extra pass then draws the box with the pointer
  // elsewhere.
  run({{12, 12, true, false}, {12, 12, false, true}, {50, 50, false, false}});
  EXPECT_EQ(gui.checkBoxes[0].checked, 0);
  EXPECT_EQ(getPixel(target, 15, 15), 0xFFC8C8C8u);
}

TEST_F(WidgetTest, NumberInputStepsWithItsSideButtons) {
  NumberInput n;
  n.x = 10, n.y = 10, n.width = 40, n.height = 30;
  // The side buttons take target coordinates, not offsets from the number box: plus answers in y
  // 10..24, minus in y 25..39, both in x 50..69.
  n.plusButton = button(50, 10, 20, 15, "+");
  n.minusButton = button(50, 25, 20, 15, "-");
  gui.numberInputs = {n};
  const Pass plusDown{60, 12, true, false}, plusUp{60, 12, false, true};
  const Pass minusDown{60, 30, true, false}, minusUp{60, 30, false, true};

  run({minusDown, minusUp});
  // The value starts at 0 and steps below it, so zero is no lower bound.
  EXPECT_FLOAT_EQ(gui.numberInputs[0].value, -1.0f);

  gui.numberInputs[0].value = 0.5f;
  run({plusDown, plusUp, plusDown, plusUp, plusDown, plusUp});
  EXPECT_FLOAT_EQ(gui.numberInputs[0].value, 3.5f);

  // The shown value is "3.5", centred in the box: the same text drawn there matches.
  Image* expected = createImage(120, 120, kBackground);
  fillBox(expected, 10, 10, 50, 40, 0xFFC8C8C8);
  // Three characters of 8 pixels are 24 wide, so the text starts 12 left of the box's centre x 30,
  // at 18. An 8-pixel line centred on y 25 starts at 21. The loop below compares just that 24 x 8
  // area.
  drawText(expected, 30 - 12, 21, "3.5", 0xFF000000);
  for (int y = 21; y < 29; ++y)
    for (int x = 18; x < 42; ++x) ASSERT_EQ(getPixel(target, x, y), getPixel(expected, x, y)) << x << "," << y;
  destroyImage(expected);
}

struct DropBoxTest : WidgetTest {
  // Header at (10, 10), 40 x 10; entry i's row spans y 10 + 10 (i + 1) to 10 + 10 (i + 2).
  void SetUp() override {
    DropBox box;
    box.x = 10, box.y = 10, box.width = 40, box.height = 10;
    setDropBoxItems(box, {"a", "b", "c", "d"});
    gui.dropBoxes = {box};
  }
  const DropBox& box() const { return gui.dropBoxes[0]; }
  // Clicks the header, which toggles the list. A failed ASSERT here leaves only this helper, and
  // the calling test runs on.
  void open() {
    run({{20, 15, true, false}, {20, 15, false, true}});
    ASSERT_EQ(box().open, 1);
  }
};

TEST_F(DropBoxTest, PressOnOneEntryReleaseOnAnotherChoosesTheLast) {
  open();
  // y 45 is in entry 2's row (40 to 50) and y 55 in entry 3's (50 to 60); the release decides.
  run({{20, 45, true, false}, {20, 55, true, false}, {20, 55, false, true}});
  EXPECT_EQ(box().selected, 3);
  EXPECT_EQ(box().open, 0);
}

TEST_F(DropBoxTest, ReleasingOutsideTheRowsKeepsItOpen) {
  open();
  // Entry 2 was held first, yet a release off the rows neither chooses it nor closes the list.
  run({{20, 45, true, false}, {100, 100, true, false}, {100, 100, false, true}});
  EXPECT_EQ(box().selected, 0);
  EXPECT_EQ(box().open, 1);
  run({{20, 15, true, false}, {20, 15, false, true}});  // the header closes it again
  EXPECT_EQ(box().open, 0);
}

TEST_F(DropBoxTest, OpenListIsDrawnOverOtherWidgets) {
  gui.buttons = {button(0, 35, 100, 10)};
  open();
  run({{100, 100, false, false}});
  EXPECT_EQ(getPixel(target, 12, 40), 0xFFC8C8C8u);  // row of entry 2 over the button
  EXPECT_EQ(getPixel(target, 12, 12), 0xFFB4B4B4u);  // open header
  EXPECT_EQ(getPixel(target, 5, 40), 0xFF323232u);   // the button beside the list
}

TEST_F(DropBoxTest, WithoutEntriesTheHeaderIsEmptyAndNeverOpens) {
  setDropBoxItems(gui.dropBoxes[0], {});
  run({{20, 15, true, false}, {20, 15, false, true}, {20, 15, false, false}});
  EXPECT_EQ(box().open, 0);
  // Covers the whole 41 x 11 face. One shade throughout means no text and no hover outline, though
  // the pointer is still over the header.
  for (int y = 10; y <= 20; ++y)
    for (int x = 10; x <= 50; ++x) ASSERT_EQ(getPixel(target, x, y), 0xFFC8C8C8u) << x << "," << y;
}

TEST_F(DropBoxTest, SettingEntriesResetsTheChoiceButNotTheOpenState) {
  open();
  run({{20, 35, true, false}, {20, 35, false, true}});
  ASSERT_EQ(box().selected, 1);
  // Choosing entry 1 closed the list, so it is reopened by hand to show that new entries leave the
  // flag alone.
  gui.dropBoxes[0].open = 1;
  setDropBoxItems(gui.dropBoxes[0], {"x", "y"});
  EXPECT_EQ(box().selected, 0);
  EXPECT_EQ(box().open, 1);
  EXPECT_EQ(box().itemCount, 2);
  EXPECT_EQ(box().itemHover.size(), 2u);
}

// The picture is blended by its own alpha, so a key-coloured one shows as a magenta box.
bool magenta(uint32_t c) { return (c & 0x00FFFFFF) >= 0x00FE0000 && (c & 0xFF00) == 0 && (c & 0xFF) >= 0xFE; }

TEST_F(WidgetTest, MissingPictureShowsTheKeyColourUnderAWhiteCaption) {
  ImageWidget w;
  w.x = 10, w.y = 10, w.width = 40, w.height = 20, w.label = "I";
  w.image = createImage(40, 20);  // as the loader leaves it when the file is missing
  gui.images = {w};
  run({{100, 100, false, false}});
  EXPECT_TRUE(magenta(getPixel(target, 10, 10)));
  EXPECT_TRUE(magenta(getPixel(target, 49, 29)));
  // A picture covers exactly width x height pixels, here x 10..49 and y 10..29, without the extra
  // column and row of a button's face.
  EXPECT_EQ(getPixel(target, 50, 29), kBackground);
  // The caption "I" is white and centred: its glyph lies in columns 26..33 of rows 16..23.
  int white = 0;
  for (int y = 16; y < 24; ++y)
    for (int x = 26; x < 34; ++x) white += getPixel(target, x, y) == 0xFFFFFFFFu;
  // Asks only for some white pixels, so the test does not depend on the glyph's exact shape.
  EXPECT_GT(white, 0);
  // The hover outline stops one pixel short of a button's.
  run({{20, 20, false, false}});
  EXPECT_EQ(getPixel(target, 49, 29), 0xFF000000u);
  EXPECT_EQ(getPixel(target, 50, 30), kBackground);
  // Pictures react to the pointer but never report a click.
  EXPECT_EQ(run({{20, 20, true, false}, {20, 20, false, true}}), (std::vector<int>{-1, -1}));
}

TEST_F(WidgetTest, StoryLinesAreCentredTwentyPixelsApartAndRunPastTheBox) {
  Story s;
  s.x = 10, s.y = 10, s.width = 40, s.height = 10;
  s.lines = {"II", "II"};
  gui.stories = {s};
  run({{100, 100, false, false}});
  // Counts black pixels in an 8-row band. Two characters are 16 wide and centred on x 30, hence
  // columns 22..37; line k starts at y 10 + 4 + 20k, giving 14 and 34.
  auto inkInRows = [&](int top) {
    int n = 0;
    for (int y = top; y < top + 8; ++y)
      for (int x = 22; x < 38; ++x) n += getPixel(target, x, y) == 0xFF000000u;
    return n;
  };
  EXPECT_GT(inkInRows(14), 0);
  EXPECT_GT(inkInRows(34), 0);  // below the box's bottom edge at y 20
  // The second line runs past the box, but the box's face does not grow to hold it.
  EXPECT_EQ(getPixel(target, 12, 30), kBackground);
}

}  // namespace
