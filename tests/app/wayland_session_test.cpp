// What a run says in a Wayland session, where only X11 windows can be found, and what any
// run says about the reference it uses.
#include <cstdlib>

#include "app/video_options.h"
#include "app_fixture.h"
#include "overlay/video_decoder.h"

namespace {

class WaylandSession : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
#ifdef _WIN32
    _putenv_s("WAYLAND_DISPLAY", "wayland-1");
#else
    setenv("WAYLAND_DISPLAY", "wayland-1", 1);
#endif
  }
  void TearDown() override {
#ifdef _WIN32
    _putenv_s("WAYLAND_DISPLAY", "");
#else
    unsetenv("WAYLAND_DISPLAY");
#endif
    AppTest::TearDown();
  }
};

// A player drawing straight to Wayland is not among the windows: the message says what can be found.
TEST_F(WaylandSession, AMissingPlayerWindowSaysOnlyX11WindowsCanBeFound) {
  desktop.windows[0].title = "A native Wayland player";
  const std::string message =
      "Could not find window: youtube (only X11 windows can be found: mpv --vo=x11, or use --video)";
  promptTexts.push_back(message);
  backend.addKeys({"\r"});
  backend.addKeys({"n"});
  key(" ");  // the message
  frameVideo();
  escape();
  RotopixState state;
  runSteps(state);
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", message, "Save file: Y/N"}));
}

// A clip run names its reference where a window run names its capture method.
TEST_F(WaylandSession, AClipRunSaysItsReference) {
  if (!videoFilesSupported()) GTEST_SKIP() << "this build has no video decoder";
  const RunArguments arguments =
      parseRunArguments({"--video", std::string(ROTOPIX_SOURCE_DIR) + "/tests/fixtures/video/numbered_bframes.mp4"});
  backend.addKeys({"\r"});
  backend.addKeys({"n"});
  frameVideo();
  escape();
  RotopixState state;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(startUp(state, "", arguments));
  const std::string out = testing::internal::GetCapturedStdout();
  runMainLoop(state);
  exitDialogue(state);
  EXPECT_NE(out.find("capture: none: the reference is the clip " + arguments.videoPath), std::string::npos) << out;
}

}  // namespace
