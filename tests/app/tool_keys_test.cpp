/*
 * Drives the tool keys and the opacity buttons on a bare document and checks the tool, select
 * mode, gesture anchor and outline tint they leave behind. The fixture makes just the two
 * selection images and releases them itself. Several checks build on the state left by the step
 * before, so the order of the table rows matters.
 */
#include <gtest/gtest.h>

#include "app/tool_keys.h"

namespace {

struct SmallDocument : ::testing::Test {
  Document d;
  void SetUp() override {
    d.selectionMask = createImage(4, 4, kSelected);
    // A fill that is neither the tint nor 0, so an outline the key never touched fails both kinds
    // of check.
    d.selectionOutline = createImage(4, 4, 0x12345678);
  }
  void TearDown() override {
    destroyImage(d.selectionMask);
    destroyImage(d.selectionOutline);
  }
  uint32_t outline() const { return d.selectionOutline->row(1)[1]; }
};

// The first press comes from Brush and only enters Select, keeping the region mode; each later
// press moves on one mode.
TEST_F(SmallDocument, SelectKeyCyclesItsModesFromAnyTool) {
  d.tool = Brush;
  d.selectMode = SelectRegion;
  d.anchorX = 7;
  struct Step {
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
    // Tints the outline again, so the 0 below is this key's own work. The anchor is set after it
    // because "s" resets the anchor to -1.
    applyToolKey(d, "s");
    d.anchorX = 5;
    applyToolKey(d, c.key);
    EXPECT_EQ(d.tool, c.tool) << c.key;
    EXPECT_EQ(d.anchorX, c.endsGesture ? -1 : 5) << c.key;
    EXPECT_EQ(outline(), 0u) << c.key;
  }
  applyToolKey(d, "P");  // case matters
  EXPECT_EQ(d.tool, Move);
}

// A step of 10 that would leave 0 to 255 is refused, not clamped: 9 stays 9 and 246 stays 246,
// while 10 reaches 0 and 245 reaches 255.
TEST_F(SmallDocument, OpacityButtonsStayWithinABytesRange) {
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
