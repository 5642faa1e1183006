/*
 * Runs the skeleton editor one pass at a time and checks module state, Document cells and view
 * pixels after keys, clicks and widget changes. Every test but the one without a skeleton file
 * first calls setUp, which writes the file and loads it. Tests then set fields or widgets directly
 * and call pass, whose key and mouse input last for that pass alone. Screen positions follow from
 * the origin (300, 100) and the starting zoom of 4.5.
 */
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace {

TEST_F(EditorTest, SetupLoadsSkinWidgetsAndSkeleton) {
  setUp({{0, -90, 20}, {0, 0, 10}, {1, 45, 5}});
  EXPECT_EQ(m.bones.size(), 3u);
  EXPECT_EQ(m.clipboard.size(), 3u);
  EXPECT_EQ(frameCount(document), 3);  // the skin's parts are the Document's cells
  // Compares pointers, not pixels: the cell and the skin share one image, so painting on the
  // canvas paints the skin.
  EXPECT_EQ(document.cells[2][0], m.skin.images[2][0]);
  EXPECT_EQ(folderDropBox(m)->items, (std::vector<std::string>{"day", "night"}));
  EXPECT_TRUE(checkBoxOn(m, kPixelPreviewBox));
  EXPECT_TRUE(checkBoxOn(m, kShowSkinBox));
  EXPECT_EQ(m.originX, 300);
  EXPECT_EQ(m.originY, 100);
  EXPECT_FLOAT_EQ(editNumberInput(m, kAngleInput)->value, -90.0f);
  EXPECT_FLOAT_EQ(editNumberInput(m, kLengthInput)->value, 20.0f);
}

TEST_F(EditorTest, WithoutASkeletonFileThereIsARootToBuildOn) {
  skeletonSetup(m, document, view, timeline);
  ASSERT_EQ(m.bones.size(), 1u);
  EXPECT_EQ(m.drawOrder, (std::vector<int32_t>{0}));
  EXPECT_NE(m.message.find("No skeleton human"), std::string::npos);
  pass();  // and the pass runs on it
}

TEST_F(EditorTest, ZoomKeysStayBetweenOneAndTwelve) {
  setUp({{0, -90, 20}});
  // From 4.5 up to 12 takes 7.5 / 0.1 = 75 presses; the cap of 200 ends the loop if the key does
  // nothing.
  int presses = 0;
  while (m.zoom < 12 && presses < 200) pass("x"), ++presses;
  EXPECT_GE(presses, 75);  // 0.1 a press; rounding may need one more
  EXPECT_LE(presses, 76);
  EXPECT_LT(m.zoom, 12.1 + 1e-9);
  const double top = m.zoom;
  pass("x");
  EXPECT_EQ(m.zoom, top);
  for (int i = 0; i < 200; ++i) pass("z");
  EXPECT_GE(m.zoom, 1.0);
  EXPECT_LT(m.zoom, 1.0 + 1e-9);
  pass("X");  // capitals are other keys
  EXPECT_LT(m.zoom, 1.0 + 1e-9);
}

TEST_F(EditorTest, KeysChangeTheCurrentBonesKeysAtTheCurrentFrame) {
  setUp({{0, -90, 20}, {0, 30, 10}});
  m.currentBone = 1;
  // currentBone was set directly, so the widgets still show bone 0 until they are synced.
  syncWidgets(m);
  // Moves the view away so that its reset by r shows; the same key also lengthens the bone by 0.5.
  m.originX = 10;
  pass("r");
  EXPECT_DOUBLE_EQ(m.bones[1].lengthKeys[0], 10.5);
  EXPECT_EQ(m.originX, 300);
  EXPECT_EQ(m.originY, 100);
  pass("e"), pass("e");
  EXPECT_DOUBLE_EQ(m.bones[1].lengthKeys[0], 9.5);
  pass("s");
  EXPECT_DOUBLE_EQ(m.bones[1].angleKeys[0], 30.5);
  pass("w");  // turns every frame of the bone
  EXPECT_DOUBLE_EQ(m.bones[1].angleKeys[0], 31);
  pass("k"), pass("l");
  EXPECT_NEAR(m.bones[1].offsetKeys[0].y, 0.1, 1e-12);
  EXPECT_NEAR(m.bones[1].offsetKeys[0].x, 0.1, 1e-12);
  EXPECT_DOUBLE_EQ(m.bones[0].lengthKeys[0], 20);  // other bones untouched
}

// Each channel is keyed by itself: a stores 29.5 and marks the angle, i marks the offset, and the
// length stays unmarked.
TEST_F(EditorTest, KeyingAnUnkeyedFrameMarksIt) {
  setUp({{0, -90, 20}, {0, 30, 10}});
  m.lastFrame = 4;
  setFrameCount(m.bones, 4);
  m.currentBone = 1;
  m.currentFrame = 2;
  syncWidgets(m);
  pass();
  EXPECT_EQ(m.bones[1].angleKeyed[2], 0);  // merely viewing keys nothing
  pass("a");
  EXPECT_EQ(m.bones[1].angleKeyed[2], 1);
  EXPECT_DOUBLE_EQ(m.bones[1].angleKeys[2], 29.5);
  pass("i");
  EXPECT_EQ(m.bones[1].offsetKeyed[2], 1);
  EXPECT_EQ(m.bones[1].lengthKeyed[2], 0);
}

TEST_F(EditorTest, RightDragAimsTheBoneAtTheMouse) {
  setUp({{0, -90, 20}, {0, 0, 10}});
  m.currentBone = 1;
  pass();  // evaluates the pose: bone 1 starts at (0, -20)
  // A screen position is origin plus zoom times units: 300 + 135 = 435 across and 100 - 90 = 10
  // down.
  MouseState mouse = at(300 + int(4.5 * 30), 100 + int(4.5 * -20));  // straight right of its start
  mouse.rightDown = mouse.rightHeld = 1;
  pass("", mouse);
  pass("", mouse);
  EXPECT_NEAR(m.bones[1].angle[0], 0, 1e-6);
  // Keys are relative to the parent: the bone points at 0, and 0 - (-90) gives 90.
  EXPECT_NEAR(m.bones[1].angleKeys[0], 90, 1e-6);
  EXPECT_EQ(m.bones[1].angleKeyed[0], 1);
}

TEST_F(EditorTest, ClicksOnStackedJointsSelectEachBoneInTurn) {
  setUp({{0, -90, 0}, {0, 0, 10}, {0, 90, 10}, {0, 180, 10}});  // all start at the origin
  pass();
  MouseState click = at(302, 97);
  click.leftReleased = 1;
  std::vector<int> picked;
  for (int i = 0; i < 5; ++i) {
    pass("", click);
    picked.push_back(m.currentBone);
  }
  EXPECT_EQ(picked, (std::vector<int>{0, 1, 2, 3, 0}));
  MouseState far = at(306, 100);  // 6 pixels off is no hit
  far.leftReleased = 1;
  pass("", far);
  // The miss keeps the bone picked by the fifth click and does not move on to bone 1.
  EXPECT_EQ(m.currentBone, 0);
}

TEST_F(EditorTest, PlaybackAdvancesEveryDelayPlusOnePassesAndWraps) {
  setUp({{0, -90, 20}});
  m.lastFrame = 2;
  setFrameCount(m.bones, 2);
  setCheckBox(kPlayBox, true);
  for (int delay : {0, 3}) {
    m.playDelay = delay;
    // A count left over from the first delay would shift the second sequence.
    m.playCounter = 0;
    m.currentFrame = 0;
    std::vector<int> frames;
    for (int i = 0; i < 12; ++i) {
      pass();
      frames.push_back(m.currentFrame);
    }
    // Delay 0 steps on each pass; delay 3 steps on passes 4, 8 and 12, the last one wrapping from
    // frame 2 to 0.
    if (delay == 0)
      EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0}));
    else
      EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0}));
  }
}

TEST_F(EditorTest, FrameButtonsWrapAndTheStripFollows) {
  setUp({{0, -90, 20}});
  m.lastFrame = 39;
  setFrameCount(m.bones, 39);
  clickButton(2);
  EXPECT_EQ(m.currentFrame, 39);
  m.currentFrame = 35;
  m.timelineScroll = 0;
  pass();
  // Frame 35 is out of sight at scroll 0, so the strip jumps to put it first.
  EXPECT_EQ(m.timelineScroll, 35);
  clickButton(2);
  EXPECT_EQ(m.currentFrame, 34);
  pass();
  EXPECT_EQ(m.timelineScroll, 34);
  clickButton(3);
  pass();
  EXPECT_EQ(m.currentFrame, 35);
  EXPECT_EQ(m.timelineScroll, 34);
  // A press in a cell of the strip picks its frame.
  MouseState press = at(2 * 20 + 5, 20);
  // x is 45, which is cell 2 at 20 pixels a cell; added to scroll 34 it gives frame 36.
  press.leftPressed = press.leftDown = press.leftHeld = 1;
  pass("", {}, press);
  EXPECT_EQ(m.currentFrame, 36);
}

TEST_F(EditorTest, PlaySpeedButtons) {
  setUp({{0, -90, 20}});
  clickButton(18);
  EXPECT_EQ(m.playDelay, 4);
  m.playDelay = 0;
  clickButton(17);
  EXPECT_EQ(m.playDelay, 0);
}

TEST_F(EditorTest, ChangingTheFolderKeepsWhatWasPainted) {
  setUp({{0, -90, 20}, {0, 0, 10}});
  setPixel(document.cells[1][0], 5, 6, 0xFF102030);  // painted on the canvas in folder "day"
  folderDropBox(m)->selected = 1;
  pass();
  EXPECT_EQ(m.skin.currentFolder, 1);
  EXPECT_EQ(document.cells[1][0], m.skin.images[1][1]);
  folderDropBox(m)->selected = 0;
  pass();
  EXPECT_EQ(getPixel(document.cells[1][0], 5, 6), 0xFF102030u);
}

TEST_F(EditorTest, ViewShowsPartsBonesAndLabels) {
  setUp({{0, -90, 0}, {0, 0, 20}});
  setCheckBox(kPixelPreviewBox, false);
  setCheckBox(kShowBonesBox, true);
  m.currentBone = 1;
  syncWidgets(m);
  clearPanelImage(view);
  pass();
  const uint32_t part = fixtureColour(1, 0);
  // Bone 1 points up from the origin: its part is centred 10 units up, at zoom 4.5.
  const Vec2 c = centreOf(view.image, part);
  EXPECT_NEAR(c.x, 300, 3);
  EXPECT_NEAR(c.y, 100 - 45, 3);
  EXPECT_EQ(getPixel(view.image, 300, 100 - 50), 0xFF960000u);  // the current bone's line, over its part
  // Through the pixel preview the same part shows as enlarged single pixels.
  setCheckBox(kPixelPreviewBox, true);
  clearPanelImage(view);
  pass();
  // The part is a square of 400 pixels, about 8100 at zoom 4.5, so the bound of 4000 leaves ample
  // room for whatever covers it.
  EXPECT_GT(countPixels(view.image, part), 20 * 20 * 10);
}

}  // namespace
