#include <gtest/gtest.h>

#include <vector>

#include "platform/draw.h"
#include "platform/screen.h"
#include "platform/scripted/fake_desktop.h"
#include "platform/scripted/scripted_backend.h"
#include "ui/panel.h"

namespace {

// Six panels laid out in a row, 100 x 80 each, with a gap for their title strips.
struct PanelsFixture : ::testing::Test {
  PanelSet set;
  InputState input;

  void SetUp() override {
    createPanels(set, 5);
    for (int i = 0; i < 6; ++i) {
      Panel& p = set.panels[i];
      p.x = 10 + 120 * i;
      p.y = 30;
      p.width = 100;
      p.height = 80;
      p.image = createImage(p.width, p.height, 0xFF000000 + i);
    }
  }
  void TearDown() override { releasePanels(set); }

  // One pass with the pointer at (x, y) and the given button flags.
  void pass(int x, int y, bool pressed, bool held, bool released, const std::string& key = "") {
    MouseState& m = input.mouse;
    m.fromX = m.x;
    m.fromY = m.y;
    m.x = x;
    m.y = y;
    if (pressed) {
      m.pressX = x;
      m.pressY = y;
    }
    m.leftPressed = pressed;
    m.leftDown = m.leftHeld = held;
    m.leftReleased = released;
    input.lastKey = key;
    routePanelInput(set, input);
  }
  void press(int x, int y) { pass(x, y, true, true, false); }
  // A press at (pressX, pressY) followed in the same pass by a move to (x, y).
  void pressAndMove(int pressX, int pressY, int x, int y) {
    input.mouse.pressX = pressX;
    input.mouse.pressY = pressY;
    input.mouse.x = x;
    input.mouse.y = y;
    input.mouse.leftPressed = input.mouse.leftDown = input.mouse.leftHeld = 1;
    input.mouse.leftReleased = 0;
    routePanelInput(set, input);
  }
  void drag(int x, int y) { pass(x, y, false, true, false); }
  void release(int x, int y) { pass(x, y, false, false, true); }
};

TEST(PanelHitTest, StrictBoundsAroundContentAndTitleStrip) {
  Panel p;
  p.x = 100;
  p.y = 50;
  p.width = 40;
  p.height = 30;
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {
      {100, 60, false},  // the content's leftmost column
      {101, 60, true},   {139, 60, true},
      {140, 60, false},  // column x + width
      {120, 79, true},
      {120, 80, false},  // row y + height
      {120, 31, true},   // row y - 19: inside the title strip
      {120, 30, false},  // row y - 20
  };
  for (const Case& c : cases) {
    InputState input;
    input.mouse.pressX = c.x;
    input.mouse.pressY = c.y;
    input.mouse.leftPressed = 1;
    EXPECT_EQ(panelHitTest(p, input), c.hit) << c.x << "," << c.y;
    input.mouse.leftPressed = 0;
    input.mouse.leftHeld = 1;
    EXPECT_FALSE(panelHitTest(p, input)) << "only a fresh press hits";
  }
}

TEST(ToPanelLocal, ShiftsAllThreePositionsAndBoundsInclusively) {
  MouseState m;
  m.x = 60;
  m.y = 45;
  m.previousX = 11;
  m.previousY = 12;
  m.fromX = 13;
  m.fromY = 14;
  m.pressX = 15;
  m.pressY = 16;
  EXPECT_TRUE(toPanelLocal(m, 10, 5, 50, 40));  // exactly on (width, height)
  EXPECT_EQ(m.x, 50);
  EXPECT_EQ(m.y, 40);
  EXPECT_EQ(m.previousX, 1);
  EXPECT_EQ(m.previousY, 7);
  EXPECT_EQ(m.fromX, 3);
  EXPECT_EQ(m.fromY, 9);
  EXPECT_EQ(m.pressX, 5);
  EXPECT_EQ(m.pressY, 11);
  MouseState beyond;
  beyond.x = 61;
  beyond.y = 45;
  EXPECT_FALSE(toPanelLocal(beyond, 10, 5, 50, 40));
  MouseState left;
  left.x = 9;
  left.y = 10;
  EXPECT_FALSE(toPanelLocal(left, 10, 5, 50, 40));
}

TEST_F(PanelsFixture, ClickSwapsTheHitPanelWithTheFront) {
  press(set.panels[3].x + 50, set.panels[3].y + 40);
  EXPECT_EQ(set.zOrder, (std::vector<int32_t>{3, 1, 2, 0, 4, 5}));
  release(set.panels[3].x + 50, set.panels[3].y + 40);
  press(set.panels[1].x + 50, set.panels[1].y + 40);
  EXPECT_EQ(set.zOrder, (std::vector<int32_t>{1, 3, 2, 0, 4, 5}));
}

TEST_F(PanelsFixture, OnlyTheFrontPanelSeesKeysAndMouse) {
  pass(set.panels[0].x + 7, set.panels[0].y + 9, false, false, false, "p");
  EXPECT_EQ(set.panels[0].lastKey, "p");
  EXPECT_EQ(set.panels[0].mouse.x, 7);
  EXPECT_EQ(set.panels[0].mouse.y, 9);
  EXPECT_EQ(set.panels[0].mouseInside, 1);
  for (int i = 1; i < 6; ++i) {
    EXPECT_EQ(set.panels[i].lastKey, "") << i;
    EXPECT_EQ(set.panels[i].mouse.x, 0) << i;
    EXPECT_EQ(set.panels[i].mouse.y, 0) << i;
  }

  // After a click on panel 2 the key goes there and panel 0 sees nothing, not even the pointer.
  press(set.panels[2].x + 5, set.panels[2].y + 5);
  release(set.panels[2].x + 5, set.panels[2].y + 5);
  pass(set.panels[0].x + 7, set.panels[0].y + 9, false, false, false, "p");
  EXPECT_EQ(set.panels[2].lastKey, "p");
  EXPECT_EQ(set.panels[0].lastKey, "");
  EXPECT_EQ(set.panels[0].mouse.x, 0);
  EXPECT_EQ(set.panels[0].mouse.leftReleased, 0);
}

TEST_F(PanelsFixture, PressOnABackPanelsTitleStripSwapsAndMovesInOnePass) {
  Panel& p = set.panels[4];
  const int startX = p.x, startY = p.y;
  press(p.x + 30, p.y - 5);
  EXPECT_EQ(set.zOrder[0], 4);
  EXPECT_EQ(p.state, 1);
  EXPECT_EQ(p.grabX, 30);
  EXPECT_EQ(p.grabY, -5);
  drag(startX + 130, startY + 195);
  EXPECT_EQ(p.x, startX + 100);
  EXPECT_EQ(p.y, startY + 200);
  release(startX + 80, startY + 195);  // the release still moves
  EXPECT_EQ(p.state, 0);
  EXPECT_EQ(p.x, startX + 50);
  drag(startX + 300, startY + 300);
  EXPECT_EQ(p.x, startX + 50) << "the move ended with the release";
}

// Press and moves in one pass: the press is judged, and the panel grabbed, where it went down.
TEST_F(PanelsFixture, QuickDragIsJudgedWhereThePressWas) {
  Panel& p = set.panels[4];
  const int startX = p.x, startY = p.y;
  pressAndMove(p.x + 30, p.y - 5, startX + 130, startY + 195);
  EXPECT_EQ(set.zOrder[0], 4);
  EXPECT_EQ(p.state, 1);
  EXPECT_EQ(p.x, startX + 100);
  EXPECT_EQ(p.y, startY + 200);

  Panel& q = set.panels[1];
  pressAndMove(q.x + q.width - 3, q.y + q.height - 3, q.x + 20, q.y + 20);
  EXPECT_EQ(q.state, 2);
}

TEST_F(PanelsFixture, TitleStripEdgesDoNotStartAMove) {
  Panel& p = set.panels[0];
  for (int localY : {-20, 0}) {
    press(p.x + 30, p.y + localY);
    EXPECT_EQ(p.state, 0) << localY;
    release(p.x + 30, p.y + localY);
  }
  // A press inside the content (not on the handle) is the owner's business.
  press(p.x + 30, p.y + 30);
  EXPECT_EQ(p.state, 0);
  EXPECT_EQ(p.x, 10);
}

TEST_F(PanelsFixture, ResizeFollowsTheMouseAndMakesANewImageOnRelease) {
  Panel& p = set.panels[0];
  Image* before = p.image;
  press(p.x + p.width - 1, p.y + p.height - 1);
  ASSERT_EQ(p.state, 2);
  drag(p.x + 150, p.y + 60);
  EXPECT_EQ(p.width, 150);
  EXPECT_EQ(p.height, 60);
  EXPECT_EQ(p.image, before) << "the image waits for the release";
  release(p.x + 170, p.y + 65);
  EXPECT_EQ(p.state, 0);
  EXPECT_EQ(p.width, 170);
  EXPECT_EQ(p.height, 65);
  ASSERT_NE(p.image, nullptr);
  EXPECT_EQ(p.image->width, 170);
  EXPECT_EQ(p.image->height, 65);
  EXPECT_EQ(getPixel(p.image, 0, 0), kKeyColour);
}

// The corner's grab zone is the panel's own: inside its content, so a press there hits this
// panel whatever lies behind, and a press just outside hits what lies there instead.
TEST_F(PanelsFixture, TheCornerGrabZoneLiesInsideThePanel) {
  struct Case {
    int dx, dy;  // from the content's bottom-right corner (x + width, y + height)
    bool grabs;
  } cases[] = {{-1, -1, true}, {-9, -9, true}, {-9, -1, true}, {-10, -5, false}, {0, -5, false},
               {-5, 0, false}, {5, 5, false},  {9, 9, false}};
  for (const Case& c : cases) {
    SetUp();
    Panel& front = set.panels[0];
    front.x = 100;
    front.y = 100;
    // A panel behind, reaching past the front panel's corner.
    Panel& behind = set.panels[1];
    behind.x = 150;
    behind.y = 150;
    press(front.x + front.width + c.dx, front.y + front.height + c.dy);
    EXPECT_EQ(front.state == 2, c.grabs) << c.dx << "," << c.dy;
    if (c.dx >= 0 || c.dy >= 0) {
      EXPECT_EQ(set.zOrder[0], 1) << "the panel behind is hit there";
    }
    release(0, 0);
    TearDown();
  }
  SetUp();
}

// Moving or resizing a panel: its owner sees neither the buttons nor the pointer inside,
// from the press on the frame to the pass of its release.
TEST_F(PanelsFixture, MovingOrResizingHidesTheButtonsFromTheOwner) {
  Panel& p = set.panels[0];
  for (bool resize : {false, true}) {
    SCOPED_TRACE(resize ? "resize" : "move");
    const int gx = resize ? p.x + p.width - 3 : p.x + 40, gy = resize ? p.y + p.height - 3 : p.y - 10;
    press(gx, gy);
    EXPECT_NE(p.state, 0);
    EXPECT_FALSE(p.mouse.leftPressed || p.mouse.leftHeld);
    drag(gx + 30, gy + 30);  // a move of 30 in one pass: the pointer lands on the content
    EXPECT_FALSE(p.mouse.leftHeld);
    EXPECT_EQ(p.mouseInside, 0);
    release(gx + 30, gy + 30);
    EXPECT_EQ(p.state, 0);
    EXPECT_FALSE(p.mouse.leftReleased);
    EXPECT_EQ(p.mouseInside, 0);
    pass(p.x + 20, p.y + 20, true, true, false);
    EXPECT_TRUE(p.mouse.leftPressed) << "the next press is the owner's";
    EXPECT_EQ(p.mouseInside, 1);
    release(p.x + 20, p.y + 20);
  }
}

// Tab brings the next shown panel forward, however deep the one wanted lies.
TEST_F(PanelsFixture, NextPanelComesForwardSkippingHiddenOnes) {
  set.panels[1].hidden = true;
  std::vector<int> fronts;
  for (int i = 0; i < 6; ++i) {
    bringNextPanelForward(set);
    fronts.push_back(set.zOrder[0]);
    EXPECT_EQ(set.panels[size_t(set.zOrder[0])].front, 1);
  }
  EXPECT_EQ(fronts, (std::vector<int>{2, 3, 4, 5, 0, 2}));
}

TEST_F(PanelsFixture, ResizeEndingAboveAndLeftOfTheOriginGivesTheSmallestPanel) {
  Panel& p = set.panels[0];
  press(p.x + p.width - 9, p.y + p.height - 9);
  ASSERT_EQ(p.state, 2);
  drag(p.x - 40, p.y - 30);
  EXPECT_EQ(p.width, -40);
  release(p.x - 40, p.y - 30);
  EXPECT_EQ(p.width, 10);
  EXPECT_EQ(p.height, 10);
  ASSERT_NE(p.image, nullptr);
  EXPECT_EQ(p.image->width, 10);
  EXPECT_EQ(p.image->height, 10);
}

TEST_F(PanelsFixture, ResizeWinsWhenTheHandleOverlapsTheTitleStrip) {
  Panel& p = set.panels[0];
  p.height = 4;  // the handle now reaches up into the title strip
  press(p.x + p.width - 5, p.y - 3);
  EXPECT_EQ(p.state, 2);
}

TEST(DrawPanel, KeyedImageFrameAndTitleStrip) {
  ScriptedBackend backend;
  FakeDesktop desktop;
  attachPlatform(&backend, &desktop);
  ASSERT_TRUE(setScreenMode(60, 60, true, true));
  fillImage(screenImage(), 0xFF0000FF);

  Panel p;
  p.x = 10;
  p.y = 25;
  p.width = 20;
  p.height = 10;
  p.image = createImage(20, 10, 0xFF00FF00);
  setPixel(p.image, 5, 5, kKeyColour);
  drawPanel(p);
  const Image* s = screenImage();
  EXPECT_EQ(getPixel(s, 12, 27), 0xFF00FF00u);   // image
  EXPECT_EQ(getPixel(s, 15, 30), 0xFF0000FFu);   // key pixel shows what was below
  EXPECT_EQ(getPixel(s, 10, 30), 0xFF646464u);   // frame, left column
  EXPECT_EQ(getPixel(s, 29, 34), 0xFF646464u);   // frame, bottom-right pixel
  EXPECT_EQ(getPixel(s, 30, 30), 0xFF0000FFu);   // outside
  EXPECT_EQ(getPixel(s, 20, 5), 0xFF646464u);    // title strip, top row y - 20
  EXPECT_EQ(getPixel(s, 20, 4), 0xFF0000FFu);

  // While resizing: the dark box and the handle instead of the image.
  p.state = 2;
  drawPanel(p);
  EXPECT_EQ(getPixel(s, 12, 27), 0xFF1E1E1Eu);
  EXPECT_EQ(getPixel(s, 40, 45), 0xFF646464u);  // handle corner (x + w + 10, y + h + 10)

  destroyImage(p.image);
  detachPlatform();
}

TEST(DrawPanels, BackToFrontSoTheFrontPanelIsOnTop) {
  ScriptedBackend backend;
  FakeDesktop desktop;
  attachPlatform(&backend, &desktop);
  ASSERT_TRUE(setScreenMode(80, 80, true, true));
  PanelSet set;
  createPanels(set, 1);
  for (int i = 0; i < 2; ++i) {
    set.panels[i].x = 10 + 10 * i;
    set.panels[i].y = 30;
    set.panels[i].width = 30;
    set.panels[i].height = 30;
    set.panels[i].image = createImage(30, 30, i == 0 ? 0xFF111111 : 0xFF222222);
  }
  drawPanels(set);
  EXPECT_EQ(getPixel(screenImage(), 25, 45), 0xFF111111u);
  std::swap(set.zOrder[0], set.zOrder[1]);
  drawPanels(set);
  EXPECT_EQ(getPixel(screenImage(), 25, 45), 0xFF222222u);
  releasePanels(set);
  detachPlatform();
}

}  // namespace
