/*
 * Checks the text that describes a monitor, then drives chooseDisplay with scripted pointer and
 * key passes on a fake desktop of one or three monitors. Input is queued before the call, which
 * consumes it; frames are copied from the backend while the chooser runs, and the chosen monitor
 * is read afterwards from the input state and the backend's window.
 */
#include <gtest/gtest.h>

#include "app/display_chooser.h"
#include "app_fixture.h"

namespace {

MonitorInfo monitor(int left, int top, int right, int bottom, int workBottomLess, uint32_t flags, const std::string& name) {
  MonitorInfo m;
  m.left = m.workLeft = left;
  m.top = m.workTop = top;
  m.right = m.workRight = right;
  m.bottom = bottom;
  // Only the bottom edge of the work area is reduced; the other three edges equal the monitor's
  // own.
  m.workBottom = bottom - workBottomLess;
  m.flags = flags;
  m.deviceName = name;
  return m;
}

TEST(MonitorLines, NegativeCoordinatesAndFlags) {
  const MonitorInfo left = monitor(-1280, -200, 0, 824, 30, 0, "DP-2");
  // Index 1 prints as monitor 2. The size comes from the edges: 0 - (-1280) = 1280 wide and 824 -
  // (-200) = 1024 high, while the desktop line ends at 824 - 30 = 794.
  EXPECT_EQ(monitorLines(left, 1), (std::vector<std::string>{
                                       "Monitor: 2",
                                       "Device Name: DP-2",
                                       "Resolution : 1280x1024",
                                       "Region     : (-1280,-200)-(0,824)",
                                       "Desktop    : (-1280,-200)-(0,794)",
                                       "Flags      : 0x00000000",
                                   }));
  EXPECT_EQ(monitorLines(monitor(0, 0, 1920, 1080, 0, 1, "HDMI-1"), 0)[5], "Flags      : 0x00000001");
}

class ChooserTest : public AppTest {
 protected:
  void SetUp() override {
    // The base set-up attaches the desktop by address, so the monitors put in its list afterwards
    // are the ones the chooser finds.
    AppTest::SetUp();
    desktop.monitorList = {monitor(0, 0, 1920, 1080, 40, 1, "HDMI-1"), monitor(-1280, 0, 0, 1024, 0, 0, "DP-2"),
                           monitor(1920, 0, 3200, 800, 24, 0, "DP-3")};
    initInputState(input);
  }
  InputState input;
};

TEST_F(ChooserTest, BoxesSpreadEvenlyAndAClickChoosesAndReopens) {
  backend.addMove(1440, 500);
  const Image* chooserFrame = nullptr;
  backend.addPress(1440, 500);
  backend.addRelease(1445, 505);
  Image* seen = nullptr;
  backend.onPass = [&](int n) {
    // A copy is needed because later passes change the frame, and the test must destroy it.
    if (n == 2 && backend.lastFrame) seen = copyImage(backend.lastFrame);  // after the pass with the pointer over box 3
  };
  ASSERT_TRUE(chooseDisplay(input));
  // The callback refers to locals of this test, so it is removed before they go out of scope.
  backend.onPass = nullptr;
  ASSERT_NE(seen, nullptr);
  chooserFrame = seen;
  const int cy = 520;
  // Three boxes across 1920 pixels are centred at 480, 960 and 1440, quarters of the width; the
  // samples lie 130 pixels either side, on the box edges.
  for (int cx : {480, 960}) {
    EXPECT_EQ(getPixel(chooserFrame, cx - 130, cy), 0xFF646464u) << cx;
    EXPECT_EQ(getPixel(chooserFrame, cx + 130, cy), 0xFF646464u) << cx;
  }
  EXPECT_EQ(getPixel(chooserFrame, 1440 - 130, cy), 0xFF828282u) << "the box under the pointer";
  EXPECT_TRUE(isKeyColour(getPixel(chooserFrame, 700, cy))) << "between the boxes";
  // Only the first monitor was given flag 1, so only its box carries the label.
  EXPECT_TRUE(showsText(chooserFrame, 480, cy + 10, "Primary"));
  EXPECT_FALSE(showsText(chooserFrame, 960, cy + 10, "Primary"));
  EXPECT_TRUE(showsText(chooserFrame, 1440 - 130, cy - 70, "Monitor: 3"));
  EXPECT_TRUE(showsText(chooserFrame, 960 - 100, 260, "Choose a Display"));
  EXPECT_TRUE(showsText(chooserFrame, 960 - 130, cy - 40, "Region     : (-1280,0)-(0,1024)"));
  destroyImage(seen);

  EXPECT_EQ(input.monitorIndex, 2);
  EXPECT_EQ(backend.windowsOpened, 2);
  // The third monitor's work area gives the size: 3200 - 1920 = 1280 by 800 - 24 = 776, with the
  // centre at half of each.
  EXPECT_EQ(input.screenWidth, 1280);
  EXPECT_EQ(input.screenHeight, 776);
  EXPECT_EQ(input.screenCentreX, 640);
  EXPECT_EQ(input.screenCentreY, 388);
  EXPECT_EQ(input.windowX, 1920);
  EXPECT_EQ(backend.windowX, 1920);
  EXPECT_EQ(backend.windowWidth, 1280);
  EXPECT_EQ(backend.windowHeight, 776);
  EXPECT_NE(input.windowHandle, 0u);
  EXPECT_TRUE(isKeyColour(getPixel(screenImage(), 5, 5))) << "the new window starts see-through";
}

TEST_F(ChooserTest, OnlyTheReleaseCounts) {
  struct Case {
    int pressX, releaseX;
    int chosen;  // -1: nothing chosen, Enter keeps the first
  } cases[] = {
      {480, 700, -1},   // released between boxes
      {700, 960, 1},    // pressed outside, released inside
      {1440, 1440, 2},
  };
  for (const Case& c : cases) {
    initInputState(input);
    backend.addPress(c.pressX, 520);
    backend.addRelease(c.releaseX, 520);
    if (c.chosen < 0) {
      backend.addKeys({"\r"});
      backend.addIdlePasses(1);  // the chooser sleeps once more before it looks at the key
    }
    // The backend's count runs on through all the cases, so each one compares against its value
    // beforehand.
    const int opened = backend.windowsOpened;
    ASSERT_TRUE(chooseDisplay(input));
    EXPECT_EQ(input.monitorIndex, c.chosen < 0 ? 0 : c.chosen) << c.pressX << " " << c.releaseX;
    EXPECT_EQ(backend.windowsOpened - opened, 2) << "opened again even on the same monitor";
    EXPECT_TRUE(backend.scriptDone());
  }
}

TEST_F(ChooserTest, OneMonitorIsCentredAndEnterKeepsIt) {
  // With a single monitor left, its box is centred at 1920 / 2 = 960, with edges at 830 and 1090.
  desktop.monitorList.resize(1);
  backend.addKeys({"\r"});
  Image* seen = nullptr;
  backend.onPass = [&](int n) {
    if (n == 1 && backend.lastFrame) seen = copyImage(backend.lastFrame);
  };
  ASSERT_TRUE(chooseDisplay(input));
  backend.onPass = nullptr;
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(getPixel(seen, 960 - 130, 520), 0xFF646464u);
  EXPECT_EQ(getPixel(seen, 960 + 130, 520), 0xFF646464u);
  destroyImage(seen);
  EXPECT_EQ(input.monitorIndex, 0);
  EXPECT_EQ(input.screenHeight, 1040);
}

}  // namespace
