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
