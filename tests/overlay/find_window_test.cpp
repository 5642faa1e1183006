/*
 * Checks the search for the video window by a word in its title, and what the overlay does when no
 * title matches. The fake desktop supplies the titles. Standard output is captured because the
 * search prints the titles it passes.
 */
#include "overlay_fixture.h"

TEST_F(OverlayTest, TitleWalkPrintsEachTitleUpToTheFirstCaseBlindMatch) {
  desktop.addWindow("Terminal", createImage(4, 4));
  const WindowId first = desktop.addWindow("Funny cats - YouTube - Browser", createImage(4, 4));
  desktop.addWindow("Another youtube video", createImage(4, 4));

  testing::internal::CaptureStdout();
  // The third title matches too, but the walk has stopped at the second, so it is neither returned
  // nor printed.
  EXPECT_EQ(findVideoWindow("youtube"), first);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, "Terminal\nFunny cats - YouTube - Browser\n");
}

TEST_F(OverlayTest, TitleSearchEdgeCases) {
  desktop.addWindow("MPV - Clip", createImage(4, 4));
  testing::internal::CaptureStdout();
  EXPECT_EQ(findVideoWindow(""), FakeDesktop::kDesktopId);   // empty: the whole desktop
  EXPECT_EQ(findVideoWindow("CLIP"), desktop.windows[0].id);  // the search word's case is ignored too
  EXPECT_EQ(findVideoWindow("youtube"), kNoWindow);
  testing::internal::GetCapturedStdout();
}

TEST_F(OverlayTest, NoMatchingWindowPromptsWaitsAndCapturesUniformGrey) {
  desktop.addWindow("Terminal", coordinatePicture(50, 50));
  backend.addKeys({"x"});  // the key that ends the wait after the prompt
  enter();
  overlay.width = 40;
  overlay.height = 30;
  bool promptShown = false;
  // The screen is 640 x 480, so the outline is tested at (120, 200) and the fill one pixel further
  // in, at (121, 201). One matching frame is enough to set the flag.
  backend.onPresent = [&](const Image& frame) {
    // The prompt's box is centred on the screen, dark grey inside a grey outline.
    if (frame.row(240 - 39)[320 - 199] == 0xFF1E1E1E && frame.row(240 - 40)[320 - 200] == 0xFF646464) promptShown = true;
  };
  testing::internal::CaptureStdout();
  setUpOverlay(overlay, "youtube", input, nullptr);
  testing::internal::GetCapturedStdout();

  EXPECT_TRUE(promptShown);
  EXPECT_EQ(overlay.videoWindow, kNoWindow);
  EXPECT_TRUE(desktop.prepared.empty());
  ASSERT_NE(overlay.displayImage, nullptr);
  capture(overlay);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(overlay.displayImage->row(y)[x], kNoVideoColour) << x << "," << y;
  // The grey is filled in without a copy from the desktop.
  EXPECT_EQ(desktop.captures, 0);
}
