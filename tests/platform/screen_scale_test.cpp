#include <gtest/gtest.h>

#include "platform/draw.h"
#include "platform/pixel_scale.h"
#include "platform/screen.h"
#include "platform/scripted/fake_desktop.h"
#include "platform/scripted/scripted_backend.h"

namespace {

TEST(ScreenScale, PointerMapsToTheBlockItLiesIn) {
  struct {
    int window, scale, framebuffer;
  } cases[] = {{0, 2, 0}, {1, 2, 0}, {2, 2, 1}, {3839, 2, 1919}, {-1, 2, -1}, {-2, 2, -1}, {-3, 2, -2}, {7, 1, 7}, {8, 3, 2}};
  for (const auto& c : cases) EXPECT_EQ(toFramebuffer(c.window, c.scale), c.framebuffer) << c.window << " / " << c.scale;
}

// Only the damaged rectangle is enlarged: the rest of the window keeps what it had.
TEST(ScreenScale, ARectangleIsEnlargedIntoItsBlocksOnly) {
  Image* source = createImage(4, 3, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) setPixel(source, x, y, 0xFF000000u | uint32_t(10 * y + x));
  Image* target = createImage(9, 6, 0xFFFFFFFF);  // one column more than twice the source
  scaleRectUp(*source, *target, 2, 1, 1, 3, 2);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) {
      const bool inBlocks = x >= 2 && x < 6 && y >= 2 && y < 4;
      EXPECT_EQ(getPixel(target, x, y), inBlocks ? getPixel(source, x / 2, y / 2) : 0xFFFFFFFFu) << x << "," << y;
    }
  scaleRectUp(*source, *target, 2, -5, -5, 50, 50);  // clipped to both images
  EXPECT_EQ(getPixel(target, 7, 5), getPixel(source, 3, 2));
  EXPECT_EQ(getPixel(target, 8, 5), 0xFFFFFFFFu);
  destroyImage(source);
  destroyImage(target);
}

// The framebuffer is drawn at 1x and shown as blocks; pointer events come back divided.
TEST(ScreenScale, WindowShowsTheFramebufferEnlargedAndThePointerComesBackDivided) {
  ScriptedBackend backend;
  FakeDesktop desktop;
  attachPlatform(&backend, &desktop);
  setScreenScale(2);
  ASSERT_TRUE(setScreenMode(65, 48, true, true));  // an odd width loses its last column
  EXPECT_EQ(backend.windowWidth, 65);
  ASSERT_EQ(screenImage()->width, 32);
  ASSERT_EQ(screenImage()->height, 24);
  lockScreen();
  fillImage(screenImage(), kKeyColour);
  setPixel(screenImage(), 3, 4, 0xFF123456);
  drawText(screenImage(), 10, 10, "A", 0xFFFFFFFF);
  unlockScreen();
  ASSERT_NE(backend.lastFrame, nullptr);
  ASSERT_EQ(backend.lastFrame->width, 65);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(getPixel(backend.lastFrame, x, y), getPixel(screenImage(), x / 2, y / 2)) << x << "," << y;
  EXPECT_EQ(getPixel(backend.lastFrame, 7, 9), 0xFF123456u);

  backend.addMove(13, 9);
  sleepMs(1);
  Event e;
  ASSERT_TRUE(nextEvent(e));
  EXPECT_EQ(e.kind, EventKind::MouseMove);
  EXPECT_EQ(e.a, 6);
  EXPECT_EQ(e.b, 4);
  backend.addPass().events.push_back({EventKind::ButtonDown, 1, 1, 61, 47});  // a press with its position
  sleepMs(1);
  ASSERT_TRUE(nextEvent(e));
  EXPECT_EQ(e.kind, EventKind::ButtonDown);
  EXPECT_EQ(e.a, 1);
  EXPECT_EQ(e.c, 30);
  EXPECT_EQ(e.d, 23);
  detachPlatform();
  EXPECT_EQ(screenScale(), 1) << "a new attach starts unscaled";
}

}  // namespace
