#include <gtest/gtest.h>

#include <memory>

#include "platform/picture_pixels.h"
#include "platform/shared_picture.h"
#include "platform/x11/x11_desktop.h"
#include "shown_picture_check.h"
#include "x_server.h"

namespace {

#define REQUIRE_SERVER(server)                            \
  if (!(server).ok()) GTEST_SKIP() << (server).problem;

uint32_t coordinate(int x, int y) { return 0xFF000000u | uint32_t(y << 12) | uint32_t(x); }

// Checks a capture at (sourceX, sourceY) of a window painted with its coordinates, `width` x `height`.
void expectCoordinates(const Image& into, int sourceX, int sourceY, int w, int h, int windowWidth, int windowHeight) {
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int wx = sourceX + x, wy = sourceY + y;
      const bool inside = wx >= 0 && wy >= 0 && wx < windowWidth && wy < windowHeight;
      const uint32_t expected = inside ? coordinate(wx, wy) : 0xFF000000u;
      if (into.row(y)[x] != expected && wrong++ < 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << into.row(y)[x] << " not " << expected;
      }
    }
  EXPECT_EQ(wrong, 0);
}

// A coordinate-painted video window fully covered by a plain window in front of it.
struct CoveredVideo {
  CoveredVideo(XServer& server, X11Desktop& desktop) : d(server.display) {
    video = makeWindow(d, 40, 30, 300, 200, "Clip - YouTube");
    desktop.prepareCapture(video);
    paintCoordinates(d, video, 300, 200);
    cover = makeWindow(d, 0, 0, 600, 400, "Our own window");
    paintSolid(d, cover, 600, 400, 0x00FF00);
  }
  Display* d;
  Window video = 0, cover = 0;
};

}  // namespace

TEST(X11Capture, CompositeCopiesACoveredWindowAndBlacksOutWhatLiesOutsideIt) {
  XServer server;
  REQUIRE_SERVER(server);
  X11Desktop desktop;
  EXPECT_EQ(desktop.captureMethod(), "composite + MIT-SHM");
  CoveredVideo scene(server, desktop);

  Image* into = createImage(128, 96, kKeyColour);
  const struct {
    int x, y, w, h;
  } rectangles[] = {{20, 10, 100, 80}, {250, 150, 100, 90}, {-30, -20, 128, 96}, {400, 300, 50, 50}};
  for (const auto& r : rectangles) {
    SCOPED_TRACE(testing::Message() << "rectangle at " << r.x << "," << r.y);
    fillImage(into, kKeyColour);
    ASSERT_TRUE(desktop.captureWindow(scene.video, r.x, r.y, r.w, r.h, *into));
    expectCoordinates(*into, r.x, r.y, r.w, r.h, 300, 200);
    // Only the asked rectangle is written.
    if (r.w < into->width) {
      EXPECT_EQ(into->row(0)[r.w], kKeyColour);
    }
  }
  destroyImage(into);
}

TEST(X11Capture, CompositeFollowsAResizedWindowAndFramesOfAManager) {
  XServer server;
  REQUIRE_SERVER(server);
  if (!server.startWindowManager()) GTEST_SKIP() << server.problem;
  X11Desktop desktop;
  CoveredVideo scene(server, desktop);
  Image* into = createImage(300, 200, 0);
  ASSERT_TRUE(desktop.captureWindow(scene.video, 0, 0, 300, 200, *into));
  // The client's own pixels, not the frame's decorations around them.
  expectCoordinates(*into, 0, 0, 300, 200, 300, 200);

  XResizeWindow(scene.d, scene.video, 250, 150);
  waitFor(scene.d, [&] {
    XWindowAttributes a;
    XGetWindowAttributes(scene.d, scene.video, &a);
    return a.width == 250;
  });
  paintCoordinates(scene.d, scene.video, 250, 150);
  ASSERT_TRUE(desktop.captureWindow(scene.video, 0, 0, 300, 200, *into));
  expectCoordinates(*into, 0, 0, 300, 200, 250, 150);
  destroyImage(into);
}

TEST(X11Capture, PlainCopyWhereCompositeOrSharedMemoryIsMissing) {
  const struct {
    std::vector<std::string> arguments;
    const char* method;
  } servers[] = {{{"-extension", "COMPOSITE"}, "plain copy + MIT-SHM"},
                 {{"-extension", "COMPOSITE", "-extension", "MIT-SHM"}, "plain copy"}};
  for (const auto& s : servers) {
    SCOPED_TRACE(s.method);
    XServer server(s.arguments);
    REQUIRE_SERVER(server);
    X11Desktop desktop;
    EXPECT_EQ(desktop.captureMethod(), s.method);
    Window video = makeWindow(server.display, 40, 30, 300, 200, "Clip - YouTube");
    desktop.prepareCapture(video);
    paintCoordinates(server.display, video, 300, 200);
    Image* into = createImage(64, 64, kKeyColour);
    ASSERT_TRUE(desktop.captureWindow(video, 270, 180, 64, 64, *into));
    expectCoordinates(*into, 270, 180, 64, 64, 300, 200);
    destroyImage(into);
  }
}

TEST(X11Capture, GoneOrUnmappedWindowFailsAndLeavesThePictureAlone) {
  XServer server;
  REQUIRE_SERVER(server);
  X11Desktop desktop;
  Window video = makeWindow(server.display, 0, 0, 100, 100, "Clip");
  desktop.prepareCapture(video);
  Image* into = createImage(32, 32, 0xFF123456);
  XUnmapWindow(server.display, video);
  waitFor(server.display, [&] { return !viewable(server.display, video); });
  EXPECT_FALSE(desktop.captureWindow(video, 0, 0, 32, 32, *into));
  XDestroyWindow(server.display, video);
  XSync(server.display, False);
  EXPECT_FALSE(desktop.captureWindow(video, 0, 0, 32, 32, *into));
  EXPECT_FALSE(desktop.captureWindow(video, 0, 0, 0, 32, *into));
  EXPECT_EQ(into->row(5)[5], 0xFF123456u);
  destroyImage(into);
}

// Straight into the shown picture: the player's magenta kept off, what lies outside the
// window black, and a change told only when a pixel differs.
TEST(X11Capture, PictureCopyKeepsOffTheKeyColourAndTellsChanges) {
  XServer server;
  REQUIRE_SERVER(server);
  X11Desktop desktop;
  CoveredVideo scene(server, desktop);
  Image* picture = createImage(64, 48, kKeyColour);
  Image* scratch = createImage(64, 48, kKeyColour);
  PictureCopy copy = desktop.capturePicture(scene.video, 260, 170, 64, 48, *picture, *scratch);
  EXPECT_TRUE(copy.copied);
  EXPECT_TRUE(copy.changed);
  expectCoordinates(*picture, 260, 170, 64, 48, 300, 200);
  copy = desktop.capturePicture(scene.video, 260, 170, 64, 48, *picture, *scratch);
  EXPECT_TRUE(copy.copied);
  EXPECT_FALSE(copy.changed) << "the same pixels again";

  paintSolid(scene.d, scene.video, 300, 200, 0xFF00FF);
  copy = desktop.capturePicture(scene.video, 260, 170, 64, 48, *picture, *scratch);
  EXPECT_TRUE(copy.changed);
  EXPECT_EQ(picture->row(0)[0], 0xFFFE00FFu);
  EXPECT_EQ(picture->row(47)[63], 0xFF000000u) << "outside the window";

  XUnmapWindow(scene.d, scene.video);
  waitFor(scene.d, [&] { return !viewable(scene.d, scene.video); });
  copy = desktop.capturePicture(scene.video, 260, 170, 64, 48, *picture, *scratch);
  EXPECT_FALSE(copy.copied);
  EXPECT_FALSE(copy.changed);
  EXPECT_EQ(picture->row(0)[0], 0xFFFE00FFu) << "a failed copy leaves the picture as it was";
  destroyImage(picture);
  destroyImage(scratch);
}

// The shown picture whose buffers the server copies into gives what the copy through a
// scratch Image gives, pixel for pixel and change for change: with the whole rectangle inside
// the window (the server's copy lands where it is shown), partly outside it, and on servers
// without Composite or MIT-SHM. The shared picture holds what the server copied, which shows
// through the picture mapping; the scratch path settles as it copies.
TEST(X11Capture, SharedPictureGivesThePixelsOfTheCopyThroughAScratchImage) {
  const std::vector<std::string> servers[] = {{}, {"-extension", "COMPOSITE"}, {"-extension", "MIT-SHM"}};
  for (const auto& arguments : servers) {
    SCOPED_TRACE(arguments.empty() ? "all extensions" : arguments[1]);
    XServer server(arguments);
    REQUIRE_SERVER(server);
    std::unique_ptr<SharedPicture> shared;
    uint32_t lastShown = 0;
    {
      X11Desktop desktop;
      CoveredVideo scene(server, desktop);
      constexpr int kW = 64, kH = 48;
      Image* picture = createImage(kW, kH, 0xFFFE00FFu);
      Image* scratch = createImage(kW, kH, kKeyColour);
      shared = desktop.makeSharedPicture(kW, kH, 0xFFFE00FFu);
      ASSERT_NE(shared, nullptr);
      const Image* record = &shared->shown();
      auto fill = [&](int x, int y, int w, int h, unsigned long colour) {
        GC gc = XCreateGC(scene.d, scene.video, 0, nullptr);
        XSetForeground(scene.d, gc, colour);
        XFillRectangle(scene.d, scene.video, gc, x, y, unsigned(w), unsigned(h));
        XFreeGC(scene.d, gc);
        XSync(scene.d, False);
      };
      const struct {
        const char* what;
        int x, y;  // the rectangle's place in the window
        int paintX, paintY, paintW, paintH;
        unsigned long colour;  // painted before the copy (none when paintW is 0)
      } steps[] = {
          {"first copy, inside", 100, 60, 0, 0, 0, 0, 0},
          {"the same again", 100, 60, 0, 0, 0, 0, 0},
          {"one pixel of the last row", 100, 60, 100 + kW - 1, 60 + kH - 1, 1, 1, 0x123456},
          {"the key colour", 100, 60, 120, 70, 20, 10, 0xFF00FF},
          {"the same again", 100, 60, 0, 0, 0, 0, 0},
          {"partly outside", 260, 170, 0, 0, 0, 0, 0},
          {"partly outside, the same", 260, 170, 0, 0, 0, 0, 0},
          {"partly outside, a change", 260, 170, 290, 190, 5, 5, 0x00FF00},
          {"inside again", 100, 60, 0, 0, 0, 0, 0},
      };
      for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.paintW > 0) fill(step.paintX, step.paintY, step.paintW, step.paintH, step.colour);
        const PictureCopy expected = desktop.capturePicture(scene.video, step.x, step.y, kW, kH, *picture, *scratch);
        const PictureCopy got = desktop.capturePicture(scene.video, step.x, step.y, kW, kH, *shared);
        EXPECT_EQ(got.copied, expected.copied);
        EXPECT_EQ(got.changed, expected.changed);
        ASSERT_EQ(&shared->shown(), record) << "the record stays, only its pixels move";
        expectShownAs(shared->shown(), *picture, kW, kH);
      }
      XUnmapWindow(scene.d, scene.video);
      waitFor(scene.d, [&] { return !viewable(scene.d, scene.video); });
      const uint32_t before = shared->shown().row(5)[5];
      const PictureCopy failed = desktop.capturePicture(scene.video, 100, 60, kW, kH, *shared);
      EXPECT_FALSE(failed.copied);
      EXPECT_FALSE(failed.changed);
      EXPECT_EQ(shared->shown().row(5)[5], before) << "a failed copy leaves the picture as it was";
      lastShown = picture->row(0)[0];
      destroyImage(picture);
      destroyImage(scratch);
    }
    // The desktop went first: the picture it made is still there to be read, and let go of.
    EXPECT_EQ(settledPixel(shared->shown().row(0)[0]), lastShown);
    shared.reset();
  }
}

// Change reports: the covered player's own drawing counts, once per change; drawing over it
// (our window) does not.
TEST(X11Capture, DamageReportsEachChangeOfACoveredWindowOnce) {
  XServer server;
  REQUIRE_SERVER(server);
  X11Desktop desktop;
  CoveredVideo scene(server, desktop);
  ASSERT_GE(desktop.changeNoticeHandle(), 0);
  // The report travels from the server to our own connection: give it a moment.
  auto reportWithin = [&](int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
      const int change = desktop.pictureChanged(scene.video);
      if (change != 0) return change;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  };
  EXPECT_EQ(reportWithin(10000), 1) << "the window was drawn since it was prepared";
  EXPECT_EQ(reportWithin(200), 0);
  paintSolid(scene.d, scene.cover, 600, 400, 0x0000FF);
  EXPECT_EQ(reportWithin(200), 0) << "a window over it changes nothing of it";
  paintSolid(scene.d, scene.video, 300, 200, 0x123456);
  EXPECT_EQ(reportWithin(10000), 1);
  EXPECT_EQ(reportWithin(200), 0) << "one report per change";
  Image* into = createImage(8, 8, 0);
  ASSERT_TRUE(desktop.captureWindow(scene.video, 0, 0, 8, 8, *into));
  EXPECT_EQ(into->row(0)[0], 0xFF123456u);
  destroyImage(into);
  EXPECT_EQ(desktop.pictureChanged(scene.cover), -1) << "only the prepared window is watched";
}
