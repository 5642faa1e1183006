#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/picture_pixels.h"
#include "platform/shared_picture.h"
#include "platform/x11/x11_desktop.h"
#include "shown_picture_check.h"
#include "x_server.h"

namespace {

#define REQUIRE_SERVER(server)                            \
  if (!(server).ok()) GTEST_SKIP() << (server).problem;

void fill(Display* d, Window w, int x, int y, int width, int height, unsigned long colour) {
  GC gc = XCreateGC(d, w, 0, nullptr);
  XSetForeground(d, gc, colour);
  XFillRectangle(d, w, gc, x, y, unsigned(width), unsigned(height));
  XFreeGC(d, gc);
  XSync(d, False);
}

bool windowWidthIs(Display* d, Window w, int width) {
  XWindowAttributes a;
  return XGetWindowAttributes(d, w, &a) && a.width == width;
}

bool windowAt(Display* d, Window w, int x, int y) {
  Window child;
  int rx = 0, ry = 0;
  return XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &rx, &ry, &child) && rx == x && ry == y;
}

}  // namespace

// A window the change reports say is unchanged is not copied at all; every kind of change
// (drawing, another rectangle, a move, resize, unmap and map of the window, a copy that went
// the general way, drawing just after the reports were emptied) makes the next capture copy
// again. After each step the shared picture holds what a copy through a scratch Image holds.
TEST(X11UnchangedCapture, SkipsOnlyWhileNothingOfTheWindowChanged) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    bool reports;
  } servers[] = {{"with change reports", {}, true}, {"without them", {"-extension", "DAMAGE"}, false}};
  for (const auto& server : servers) {
    SCOPED_TRACE(server.what);
    XServer x(server.arguments);
    REQUIRE_SERVER(x);
    Display* d = x.display;
    X11Desktop desktop;
    Window video = makeWindow(d, 40, 30, 300, 200, "Clip - YouTube");
    desktop.prepareCapture(video);
    paintCoordinates(d, video, 300, 200);
    Window cover = makeWindow(d, 0, 0, 600, 400, "Our own window");
    paintSolid(d, cover, 600, 400, 0x00FF00);
    ASSERT_EQ(desktop.pictureChanged(video) >= 0, server.reports);

    constexpr int kW = 64, kH = 48;
    std::unique_ptr<SharedPicture> shared = desktop.makeSharedPicture(kW, kH, 0xFFFE00FFu);
    ASSERT_NE(shared, nullptr);
    Image* picture = createImage(kW, kH, 0xFFFE00FFu);
    Image* scratch = createImage(kW, kH, 0);

    enum Copy { skip, copy, general };  // what the capture must do with the server
    const struct {
      const char* what;
      int x, y;  // the rectangle in the window
      std::function<void()> change;
      Copy expected;
      std::function<void()> duringCopy = {};
    } steps[] = {
        {"first copy", 100, 60, [] {}, copy},
        {"the same again", 100, 60, [] {}, skip},
        {"our window over it repainted", 100, 60, [&] { paintSolid(d, cover, 600, 400, 0x0000FF); }, skip},
        {"one pixel drawn", 100, 60, [&] { fill(d, video, 163, 107, 1, 1, 0x123456); }, copy},
        {"another rectangle", 110, 60, [] {}, copy},
        {"back", 100, 60, [] {}, copy},
        {"partly outside the window", 260, 170, [] {}, general},
        {"back after the general copy", 100, 60, [] {}, copy},
        {"the window moved",
         100,
         60,
         [&] {
           XMoveWindow(d, video, 50, 30);
           waitFor(d, [&] { return windowAt(d, video, 50, 30); });
         },
         copy},
        {"the window resized and redrawn",
         100,
         60,
         [&] {
           XResizeWindow(d, video, 320, 220);
           waitFor(d, [&] { return windowWidthIs(d, video, 320); });
           paintCoordinates(d, video, 320, 220);
         },
         copy},
        {"the same again", 100, 60, [] {}, skip},
        {"unmapped and mapped again",
         100,
         60,
         [&] {
           XUnmapWindow(d, video);
           waitFor(d, [&] { return !viewable(d, video); });
           XMapWindow(d, video);
           waitFor(d, [&] { return viewable(d, video); });
         },
         copy},
        {"the same again", 100, 60, [] {}, skip},
        {"drawn before and between the emptying and the copy", 100, 60,
         [&] { fill(d, video, 120, 80, 3, 3, 0x00FFFF); }, copy,
         [&] { fill(d, video, 100, 60, 10, 10, 0xABCDEF); }},
        {"the next capture after it", 100, 60, [] {}, copy},
        {"the same again", 100, 60, [] {}, skip},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.what);
      step.change();
      desktop.callBeforeSpareCopy(step.duringCopy);
      // A capture left alone must leave the spare as it was.
      fillImage(&shared->spare(), 0xFF0F0F0Fu);
      const uint64_t copiesBefore = desktop.spareCopies();
      const PictureCopy got = desktop.capturePicture(video, step.x, step.y, kW, kH, *shared);
      desktop.callBeforeSpareCopy({});
      // The reference copies every time; taken after, so it sees drawing made during the copy.
      const PictureCopy expected = desktop.capturePicture(video, step.x, step.y, kW, kH, *picture, *scratch);
      ASSERT_TRUE(expected.copied);
      EXPECT_TRUE(got.copied);
      EXPECT_EQ(got.changed, expected.changed);
      const Copy made = desktop.spareCopies() > copiesBefore                  ? copy
                        : shared->spare().row(0)[0] == 0xFF0F0F0Fu &&
                                  shared->spare().row(kH - 1)[kW - 1] == 0xFF0F0F0Fu
                            ? skip
                            : general;
      // Without change reports nothing may be skipped.
      EXPECT_EQ(made, server.reports || step.expected != skip ? step.expected : copy);
      expectShownAs(shared->shown(), *picture, kW, kH);
    }
    EXPECT_EQ(settledPixel(shared->shown().row(0)[0]), 0xFFABCDEFu) << "the drawing made during the copy is shown";
    destroyImage(picture);
    destroyImage(scratch);
  }
}
