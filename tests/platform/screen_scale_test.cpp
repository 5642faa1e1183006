#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

// The enlargement that keeps the window's see-through bits gives what enlarging and then
// reading the enlarged pixels gives, bits and pixels, wherever the rectangle's edges fall
// against the mask's 64-pixel words; bits outside the rectangle keep what they had.
TEST(ScreenScale, KeyedEnlargementKeepsTheMaskAsReadingTheEnlargedPixelsWould) {
  // 600 and 1200 enlarged: neither a whole number of words; large enough to be streamed.
  const int W = 300, H = 250;
  Image* source = createImage(W, H, 0);
  uint32_t seed = 12345;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      seed = seed * 1103515245u + 12345u;
      setPixel(source, x, y, (seed >> 16) % 3 == 0 ? 0xFFFF00FFu : 0xFF000000u | (seed >> 8));
    }
  struct Case {
    int scale, x0, y0, x1, y1;
  };
  const Case cases[] = {{2, 0, 0, W, H}, {2, 31, 1, 33, 3}, {2, 32, 0, 96, 2}, {2, 5, 2, 299, 249}, {2, -3, -1, 500, 500},
                        {4, 15, 1, 17, 4}, {4, 0, 0, W, H}, {1, 63, 0, 129, 7}};
  for (const Case& c : cases) {
    const std::string name = "scale " + std::to_string(c.scale) + " x " + std::to_string(c.x0) + ".." + std::to_string(c.x1);
    Image* kept = createImage(W * c.scale, H * c.scale, 0xFF123456);
    Image* read = createImage(W * c.scale, H * c.scale, 0xFF123456);
    KeyMask keptMask, readMask;
    // Both masks start from the same earlier picture: all key colour.
    fillImage(read, 0xFFFF00FF);
    updateKeyMask(*read, readMask);
    keptMask = readMask;
    fillImage(read, 0xFF123456);
    bool changed = false;
    ASSERT_TRUE(scaleRectUpKeyed(*source, *kept, c.scale, c.x0, c.y0, c.x1, c.y1, keptMask, changed)) << name;
    scaleRectUp(*source, *read, c.scale, c.x0, c.y0, c.x1, c.y1);
    // What the window's mask would be: the earlier bits outside the rectangle, read inside.
    Damage part;
    part.add({c.x0 * c.scale, c.y0 * c.scale, c.x1 * c.scale, c.y1 * c.scale});
    part.clipTo(read->width, read->height);
    const bool readChanged = updateKeyMaskInRects(*read, part, readMask);
    EXPECT_EQ(changed, readChanged) << name;
    EXPECT_EQ(keptMask.bits, readMask.bits) << name;
    EXPECT_EQ(std::memcmp(kept->pixels, read->pixels, size_t(kept->pitch) * size_t(kept->height)), 0) << name;
    destroyImage(kept);
    destroyImage(read);
  }
  KeyMask other;  // of another size: left to the reading path
  Image* target = createImage(W * 3, H * 3, 0);
  bool changed = false;
  EXPECT_FALSE(scaleRectUpKeyed(*source, *target, 3, 0, 0, W, H, other, changed));
  destroyImage(target);
  destroyImage(source);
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
