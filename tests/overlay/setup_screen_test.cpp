#include "overlay_fixture.h"

#include "platform/draw.h"
#include "platform/picture_pixels.h"

namespace {

// Runs the setup on a 1000 x 800 video window with the scripted passes already added, then Enter.
class SetupScreenTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    video = desktop.addWindow("Clip - YouTube", coordinatePicture(1000, 800));
    overlay.width = 100;
    overlay.height = 80;
  }
  void run(const Image* reference = nullptr) {
    enter();
    testing::internal::CaptureStdout();
    setUpOverlay(overlay, "youtube", input, reference);
    testing::internal::GetCapturedStdout();
  }
  WindowId video = kNoWindow;
};

}  // namespace

TEST_F(SetupScreenTest, PressNearTheCornerResizesAndExactlyTenAwayPans) {
  const struct {
    int pressX, pressY;
    bool resizes;
  } cases[] = {{91, 89, true}, {109, 71, true}, {100, 80, true}, {90, 80, false}, {100, 90, false}, {110, 80, false}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    releaseOverlay(overlay);
    initOverlay(overlay);
    overlay.width = 100;
    overlay.height = 80;
    const int x = cases[i].pressX, y = cases[i].pressY;
    pass({mouseMove(x, y), leftDown()});
    pass({mouseMove(x + 20, y + 20)});
    pass({leftUp()});
    run();
    if (cases[i].resizes) {
      EXPECT_EQ(overlay.width, x + 20) << "press at " << x << "," << y;
      EXPECT_EQ(overlay.height, y + 20) << "press at " << x << "," << y;
      EXPECT_EQ(overlay.sourceX, 0);
    } else {
      EXPECT_EQ(overlay.width, 100) << "press at " << x << "," << y;
      EXPECT_EQ(overlay.sourceX, -20) << "press at " << x << "," << y;
      EXPECT_EQ(overlay.sourceY, -20);
    }
  }
}

TEST_F(SetupScreenTest, DraggingTheCornerToTheOriginNeverGoesBelowOnePixelAndReleaseGivesTen) {
  int smallest = 1 << 30;
  backend.onPass = [&](int) {
    if (overlay.width < smallest) smallest = overlay.width;
    if (overlay.height < smallest) smallest = overlay.height;
  };
  pass({mouseMove(95, 75), leftDown()});
  pass({mouseMove(-40, -7)});  // beyond the window's corner while dragging
  pass({mouseMove(5, 3)});
  pass({leftUp()});
  run();
  EXPECT_EQ(overlay.width, 10);
  EXPECT_EQ(overlay.height, 10);
  EXPECT_EQ(smallest, 1);
  ASSERT_NE(overlay.displayImage, nullptr);
  EXPECT_EQ(overlay.displayImage->width, 10);
  EXPECT_EQ(overlay.captureImage->width, 32);
}

TEST_F(SetupScreenTest, PanningRightByThirtyShowsContentFurtherLeft) {
  overlay.sourceX = 200;
  overlay.sourceY = 100;
  pass({mouseMove(50, 40), leftDown()});
  pass({mouseMove(65, 40)});
  pass({mouseMove(80, 40), leftUp()});
  pass({mouseMove(10, 10)});  // moving after the release pans no more
  run();
  EXPECT_EQ(overlay.sourceX, 170);
  EXPECT_EQ(overlay.sourceY, 100);
  // The capture inside the outline shows the window's pixel at the new offset.
  EXPECT_EQ(overlay.displayImage->row(5)[5], coordinateAt(175, 105));
}

TEST_F(SetupScreenTest, HeldKeysChangeOneStepPerPassAndStopAtOnePixel) {
  const std::set<int> all = {kScanG, kScanH, kScanK, kScanL};
  for (int i = 0; i < 3; ++i) pass({}, all);  // +3 on height, width, sourceY, sourceX
  pass({}, {kScanI, kScanJ});                 // -1 on sourceY and sourceX
  run();
  EXPECT_EQ(overlay.width, 103);
  EXPECT_EQ(overlay.height, 83);
  EXPECT_EQ(overlay.sourceX, 2);
  EXPECT_EQ(overlay.sourceY, 2);

  releaseOverlay(overlay);
  initOverlay(overlay);
  overlay.width = 3;
  overlay.height = 2;
  for (int i = 0; i < 5; ++i) pass({}, {kScanF, kScanT});
  run();
  EXPECT_EQ(overlay.width, 1);
  EXPECT_EQ(overlay.height, 1);
  EXPECT_EQ(overlay.displayImage->width, 1);
  EXPECT_EQ(overlay.captureImage->width, 32);
}

TEST_F(SetupScreenTest, ScreenShowsTheCaptureWithRedOutlineAndTheSizeLines) {
  overlay.width = 1280;
  overlay.height = 400;
  overlay.sourceX = 10;
  overlay.sourceY = 20;
  run();
  EXPECT_EQ(overlay.videoWindow, video);
  EXPECT_EQ(desktop.prepared, std::vector<WindowId>{video});
  ASSERT_NE(overlay.captureImage, nullptr);
  EXPECT_EQ(overlay.captureImage->width, 1312);
  EXPECT_EQ(overlay.displayImage->width, 1280);

  const Image& frame = *backend.lastFrame;
  EXPECT_EQ(frame.row(0)[300], 0xFFFF0000u);                     // the outline's top row
  EXPECT_EQ(frame.row(200)[0], 0xFFFF0000u);                     // its left column
  EXPECT_EQ(frame.row(399)[300], 0xFFFF0000u);                   // its bottom row
  EXPECT_EQ(frame.row(200)[300], coordinateAt(310, 220));        // the capture inside
  EXPECT_EQ(frame.row(420)[300], kKeyColour);                    // see-through below it

  // The three text lines, drawn in the foreground colour at x = 0 and y = 0, 10, 20.
  Image* expected = createImage(200, 30, 0);
  drawText(expected, 0, 0, "1312", 0xFFFFFFFF);
  drawText(expected, 0, 10, "width:  1280px", 0xFFFFFFFF);
  drawText(expected, 0, 20, "height: 400px", 0xFFFFFFFF);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 200; ++x) {
      if (expected->row(y)[x] == 0xFFFFFFFF) {
        ASSERT_EQ(frame.row(y)[x], 0xFFFFFFFFu) << x << "," << y;
      }
    }
  destroyImage(expected);
}

TEST_F(SetupScreenTest, ReferenceShowsAtTwiceItsSizeCentredOnTheRectangle) {
  overlay.width = 101;  // half of it is 50.5, which goes to the even 50
  overlay.height = 80;
  Image* reference = createImage(10, 6, 0xFF00FF00);
  run(reference);
  const Image& frame = *backend.lastFrame;
  // A 20 x 12 green block centred on (50, 40).
  EXPECT_EQ(frame.row(40)[50], 0xFF00FF00u);
  EXPECT_EQ(frame.row(34)[40], 0xFF00FF00u);
  EXPECT_EQ(frame.row(45)[59], 0xFF00FF00u);
  EXPECT_NE(frame.row(33)[50], 0xFF00FF00u);
  EXPECT_NE(frame.row(40)[39], 0xFF00FF00u);
  EXPECT_NE(frame.row(40)[60], 0xFF00FF00u);
  destroyImage(reference);
}

// A drag quicker than one pass (press, moves and release all waiting at once) is judged where
// the press happened, not where the pointer ended up.
TEST_F(SetupScreenTest, QuickDragFromTheCornerResizes) {
  pass({mouseMove(95, 75), leftDown(), mouseMove(200, 150), mouseMove(300, 200), leftUp()});
  run();
  EXPECT_EQ(overlay.width, 300);
  EXPECT_EQ(overlay.height, 200);
  EXPECT_EQ(overlay.sourceX, 0);
  EXPECT_EQ(overlay.sourceY, 0);
}

// The whole zone where a press grabs the corner belongs to our window, so the press reaches
// us and not the window below; just beyond it the screen is see-through again.
TEST_F(SetupScreenTest, CornerZoneIsOpaque) {
  run();
  const Image& frame = *backend.lastFrame;
  for (const auto& [x, y] : {std::pair{91, 71}, {109, 71}, {91, 89}, {109, 89}, {100, 80}, {105, 75}})
    EXPECT_NE(frame.row(y)[x] & 0xFFFFFFu, kKeyColour & 0xFFFFFFu) << x << "," << y;
  for (const auto& [x, y] : {std::pair{110, 85}, {105, 90}, {120, 100}})
    EXPECT_EQ(frame.row(y)[x], kKeyColour) << x << "," << y;
  EXPECT_EQ(frame.row(75)[95], coordinateAt(95, 75)) << "the picture inside the zone is left as captured";
}

// Video pixels of the key colour would be holes in our window that clicks fall through:
// copied through a scratch picture (settled as it lands), and into buffers of the picture's
// own as an X server copies a depth-24 window (alpha 0, the key colour as it is).
TEST_F(SetupScreenTest, VideoKeyColourShowsAsItsNeighbour) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "copied as the server copies" : "copied through a scratch picture");
    releaseOverlay(overlay);
    initOverlay(overlay);
    overlay.width = 100;
    overlay.height = 80;
    desktop.sharesPictures = shared;
    const uint32_t alpha = shared ? 0 : 0xFF000000u;
    Image* picture = createImage(200, 100, alpha | 0x336699);
    fillBox(picture, 10, 10, 29, 19, alpha | 0xFF00FF);
    picture->row(30)[10] = alpha | 0xFF00FE;  // one step off the key colour is left alone
    desktop.addWindow(shared ? "Magenta 2 - YouTube" : "Magenta - YouTube", picture);
    enter();
    testing::internal::CaptureStdout();
    setUpOverlay(overlay, shared ? "magenta 2" : "magenta", input, nullptr);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(overlay.displayImage, nullptr);
    EXPECT_EQ(overlay.sharedPicture != nullptr, shared);
    EXPECT_EQ(settledPixel(overlay.displayImage->row(15)[20]), 0xFFFE00FFu);
    EXPECT_EQ(settledPixel(overlay.displayImage->row(0)[0]), 0xFF336699u) << "the red frame is the screen's alone";
    const Image& frame = *backend.lastFrame;
    EXPECT_EQ(frame.row(15)[20], 0xFFFE00FFu);
    EXPECT_EQ(frame.row(30)[10], 0xFFFF00FEu);
    EXPECT_EQ(frame.row(50)[50], 0xFF336699u);
    EXPECT_EQ(frame.row(0)[50], 0xFFFF0000u);
  }
}
