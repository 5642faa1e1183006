#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/draw.h"
#include "platform/key_mask.h"
#include "platform/sdl/sdl_backend.h"
// Xlib's names (None, KeyPress, ...) come last, after everything that might use them.
#include <X11/extensions/shape.h>
#include "../../overlay/x11/x_server.h"

namespace {

constexpr int W = 96, H = 64;

// What the server shows in the window, as 0xRRGGBB, where `expected` is not 0 (see-through).
std::vector<uint32_t> windowPixels(Display* display, Window window, const std::vector<uint32_t>& expected) {
  std::vector<uint32_t> pixels;
  XImage* image = XGetImage(display, window, 0, 0, W, H, AllPlanes, ZPixmap);
  if (!image) return pixels;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
  XDestroyImage(image);
  for (size_t i = 0; i < pixels.size() && i < expected.size(); ++i)
    if (expected[i] == 0) pixels[i] = 0;
  return pixels;
}

int shownArea(Display* display, Window window) {
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
  int area = 0;
  for (int i = 0; i < count; ++i) area += rects[i].width * rects[i].height;
  if (rects) XFree(rects);
  return area;
}

// As the window should show it: see-through pixels lie outside its shape, where the
// server gives no pixels of ours, so they are compared as 0.
std::vector<uint32_t> rgbOf(const Image& frame) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) pixels.push_back(isKeyColour(frame.row(y)[x]) ? 0 : frame.row(y)[x] & 0xFFFFFF);
  return pixels;
}

// The window shows the lent buffer as drawn: whole at first, then each presented rectangle,
// while what was drawn outside the rectangles waits; the see-through area is the one given.
TEST(SdlLentFrame, TheWindowShowsWhatIsDrawnInItsBufferOnlyWherePresented) {
  XServer server;
  ASSERT_TRUE(server.ok()) << server.problem;
  setenv("SDL_VIDEODRIVER", "x11", 1);
  SdlBackend backend;
  ASSERT_TRUE(backend.ok()) << backend.error();
  ASSERT_TRUE(backend.openWindow(W, H, true, true));
  ASSERT_TRUE(backend.shapeAvailable());
  EXPECT_EQ(backend.lendScreen(W + 1, H), nullptr);
  Image* frame = backend.lendScreen(W, H);
  ASSERT_NE(frame, nullptr) << "a local X server shares memory";
  const Window window = Window(backend.nativeHandle());

  fillImage(frame, 0xFF204060);
  fillBox(frame, 0, 0, 9, 9, kKeyColour);
  KeyMask mask;
  updateKeyMask(*frame, mask);
  Damage some;
  some.add({30, 30, 40, 40});
  backend.presentLent(some, &mask);  // the first present shows it whole
  EXPECT_EQ(windowPixels(server.display, window, rgbOf(*frame)), rgbOf(*frame));
  EXPECT_EQ(shownArea(server.display, window), W * H - 100);

  // Drawn in two places, presented in one.
  const std::vector<uint32_t> before = rgbOf(*frame);
  fillBox(frame, 20, 20, 29, 29, kKeyColour);
  fillBox(frame, 60, 40, 69, 49, 0xFFA0B0C0);
  Damage first;
  first.add({20, 20, 30, 30});
  updateKeyMaskInRects(*frame, first, mask);
  backend.presentLent(first, &mask);
  std::vector<uint32_t> expected = rgbOf(*frame);
  for (int y = 40; y < 50; ++y)
    for (int x = 60; x < 70; ++x) expected[size_t(y) * W + x] = before[size_t(y) * W + x];
  EXPECT_EQ(windowPixels(server.display, window, expected), expected);
  EXPECT_EQ(shownArea(server.display, window), W * H - 200);

  Damage second;
  second.add({60, 40, 70, 50});
  second.add({0, 0, 10, 10});
  fillBox(frame, 0, 0, 9, 9, 0xFF010203);
  updateKeyMaskInRects(*frame, second, mask);
  backend.presentLent(second, &mask);
  EXPECT_EQ(windowPixels(server.display, window, rgbOf(*frame)), rgbOf(*frame));
  EXPECT_EQ(shownArea(server.display, window), W * H - 100);
  // Without a new area the window keeps the one it has.
  fillBox(frame, 50, 0, 59, 9, 0xFF445566);
  Damage third;
  third.add({50, 0, 60, 10});
  backend.presentLent(third, nullptr);
  EXPECT_EQ(windowPixels(server.display, window, rgbOf(*frame)), rgbOf(*frame));
  EXPECT_EQ(shownArea(server.display, window), W * H - 100);

  // A picture of the program's own still shows, the window's buffer untouched.
  std::vector<uint32_t> own(size_t(W) * H, 0xFF336699u);
  Image foreign{W, H, W * 4, own.data()};
  backend.present(foreign, true);
  EXPECT_EQ(windowPixels(server.display, window, rgbOf(foreign)), rgbOf(foreign));
  EXPECT_EQ(frame->row(0)[0], 0xFF010203u);
}

// A display that cannot share memory with us gets the copying present instead.
TEST(SdlLentFrame, WithoutSharedMemoryNothingIsLentAndFramesStillShow) {
  XServer server({"-extension", "MIT-SHM"});
  ASSERT_TRUE(server.ok()) << server.problem;
  setenv("SDL_VIDEODRIVER", "x11", 1);
  SdlBackend backend;
  ASSERT_TRUE(backend.ok()) << backend.error();
  ASSERT_TRUE(backend.openWindow(W, H, true, true));
  EXPECT_EQ(backend.lendScreen(W, H), nullptr);
  std::vector<uint32_t> own(size_t(W) * H, 0xFF336699u);
  Image frame{W, H, W * 4, own.data()};
  backend.present(frame, true);
  EXPECT_EQ(windowPixels(server.display, Window(backend.nativeHandle()), rgbOf(frame)), rgbOf(frame));
}

}  // namespace
