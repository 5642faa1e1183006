#include <filesystem>
#include <fstream>

#include "app_fixture.h"
#include "app/video_options.h"
#include "overlay/video_source.h"

namespace {

// A clip that cannot be used says so in the window; the run then finds the player's
// window as it would without the option.
TEST_F(AppTest, AClipThatCannotBeOpenedIsReportedAndTheVideoWindowIsUsed) {
  // Made absolute as the command line makes it (on Windows with a drive letter).
  const RunArguments arguments = parseRunArguments({"--video", "/no/such/clip.mp4"});
  const std::string clip = arguments.videoPath;
  promptTexts.push_back("Could not open video " + clip);
  backend.addKeys({"\r"});
  backend.addKeys({"n"});
  key(" ");  // the message
  frameVideo();
  escape();
  RotopixState state;
  ASSERT_TRUE(startUp(state, "", arguments));
  runMainLoop(state);
  exitDialogue(state);
  EXPECT_EQ(prompts, (std::vector<std::string>{"Load file: Y/N", "Could not open video " + clip, "Save file: Y/N"}));
  EXPECT_EQ(state.overlay.videoWindow, video);
  EXPECT_NE(dynamic_cast<WindowCaptureSource*>(state.overlay.source.get()), nullptr);
}

// A project whose .video file names something that is no clip runs with the player's window,
// and saving it keeps the file as it was (the clip may be put right): only a clip reference
// in use is written.
TEST_F(AppTest, AProjectsClipThatIsNoVideoLeavesTheWindowAndItsVideoFileAlone) {
  makeProject("demo", 100, 60);
  std::ofstream("notes.mp4") << "not a video\n";
  std::ofstream("saves/demo.video", std::ios::binary) << "\"notes.mp4\",12,3\r\n";
  promptTexts.push_back("Could not open video notes.mp4");
  backend.addKeys({"\r"});
  key(" ");  // the message
  backend.addKeys({"\r"});  // setup screen
  key("\x13");  // Ctrl+S
  escape();
  RotopixState state;
  runSteps(state, "saves/demo.rsc");
  EXPECT_EQ(prompts, (std::vector<std::string>{"Could not open video notes.mp4", "Save file: Y/N"}));
  EXPECT_EQ(state.overlay.videoWindow, video);
  std::ifstream kept("saves/demo.video", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "\"notes.mp4\",12,3\r\n");
  EXPECT_TRUE(exists("saves/demo.rsc"));
}

}  // namespace
