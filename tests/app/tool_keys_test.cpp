/*
 * Applies tool keys, tip keys and opacity buttons directly to a Document, without a window or main
 * loop, and checks the fields they change. Steps within a test share one document, so a row's
 * expected result can depend on the rows before it.
 */
#include <gtest/gtest.h>

#include "app/tool_keys.h"
#include "app/status_line.h"
#include "editor/tool_table.h"

namespace {

// The mask is selected throughout, and the outline starts at a value that is neither the tint nor
// 0, so a key that fails to redraw it is noticed.
struct SmallDocument : ::testing::Test {
  Document d;
  void SetUp() override {
    d.selectionMask = createImage(4, 4, kSelected);
    d.selectionOutline = createImage(4, 4, 0x12345678);
  }
  void TearDown() override {
    destroyImage(d.selectionMask);
    destroyImage(d.selectionOutline);
  }
  uint32_t outline() const { return d.selectionOutline->row(1)[1]; }
};

TEST_F(SmallDocument, SelectKeyCyclesItsModesFromAnyTool) {
  d.tool = Brush;
  d.selectMode = SelectRegion;
  d.anchorX = 7;
  struct Step {
    // The first press leaves Brush and keeps the stored mode; each later press, with Select
    // already active, moves to the next mode.
    int tool, mode;
  } steps[] = {{Select, SelectRegion}, {Select, SelectSameColor}, {Select, SelectRectangle}, {Select, SelectDisc}};
  for (const Step& s : steps) {
    applyToolKey(d, "s");
    EXPECT_EQ(d.tool, s.tool);
    EXPECT_EQ(d.selectMode, s.mode);
    EXPECT_EQ(d.anchorX, -1);
    EXPECT_EQ(outline(), 0x645A5AFFu) << "tinted while selecting";
  }
}

TEST_F(SmallDocument, ToolKeysSetTheToolAndClearTheTint) {
  struct Case {
    const char* key;
    int tool;
    bool endsGesture;
  } cases[] = {{"p", Pencil, false}, {"f", Fill, false},   {"g", Recolor, false}, {"b", Brush, false},
               {"e", Eraser, false}, {"k", Picker, false}, {"l", Line, true},     {"c", Circle, true},
               {"o", Ellipse, true}, {"m", Move, false}};
  for (const Case& c : cases) {
    applyToolKey(d, "s");
    // Set after "s", which itself resets the anchor to -1; a 5 found later was kept by the key
    // under test.
    d.anchorX = 5;
    applyToolKey(d, c.key);
    EXPECT_EQ(d.tool, c.tool) << c.key;
    EXPECT_EQ(d.anchorX, c.endsGesture ? -1 : 5) << c.key;
    EXPECT_EQ(outline(), 0u) << c.key;
  }
  applyToolKey(d, "P");  // case matters
  EXPECT_EQ(d.tool, Move);
}

TEST_F(SmallDocument, OpacityButtonsStayWithinABytesRange) {
  // A step of 10 that would leave 0 to 255 is dropped, not clamped: 9 stays 9 going down, 246
  // stays 246 going up.
  struct Case {
    int button, before, after;
  } cases[] = {{1, 255, 245}, {1, 10, 0}, {1, 9, 9}, {2, 245, 255}, {2, 246, 246}, {2, 0, 10}};
  for (const Case& c : cases) {
    d.drawingAlpha = c.before;
    applyToolsButton(d, c.button);
    EXPECT_EQ(d.drawingAlpha, c.after) << c.button << " from " << c.before;
  }
}

}  // namespace

namespace {
// "{" and "}" size the current tool's tip within 1 to 32, "B" squares it; each tool keeps its own.
TEST_F(SmallDocument, TipKeysSizeAndShapeEachToolsOwnTip) {
  // The brush grows from 11 to 14, is squared, and still has both when chosen again with no
  // presses. The pencil stops at 1 and 32, and its two "B" presses cancel out.
  struct Step {
    const char* toolKey;
    const char* key;
    int presses;
    int size;
    bool square;
  } steps[] = {
      {"b", "}", 3, 14, false}, {"b", "B", 1, 14, true},  {"p", "{", 2, 1, false}, {"p", "}", 40, 32, false},
      {"e", "{", 4, 7, false},  {"b", "{", 0, 14, true},  {"p", "B", 2, 32, false},
  };
  for (const Step& s : steps) {
    applyToolKey(d, s.toolKey);
    for (int i = 0; i < s.presses; ++i) applyTipKey(d, s.key);
    EXPECT_EQ(tipSize(d, d.tool), s.size) << s.toolKey << " " << s.key;
    EXPECT_EQ(tipSquare(d, d.tool), s.square) << s.toolKey << " " << s.key;
  }
  // Tools without a tip take no size.
  applyToolKey(d, "f");
  applyTipKey(d, "}");
  applyTipKey(d, "B");
  EXPECT_EQ(tipSize(d, Fill), 1);
  EXPECT_FALSE(tipSquare(d, Fill));
  EXPECT_EQ(tipSize(d, Brush), 14);
  applyToolKey(d, "b");
  EXPECT_EQ(toolName(d), "brush 14 square");
}
}  // namespace
