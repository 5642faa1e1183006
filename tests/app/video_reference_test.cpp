#include <filesystem>
#include <fstream>
#include <future>
#include <sys/stat.h>

#include "app_fixture.h"
#include "app/clip_opening.h"
#include "app/video_options.h"
#include "overlay/video_decoder.h"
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
  ASSERT_NE(state.overlay.source, nullptr);
  EXPECT_FALSE(referenceIsClip(state.overlay));
}

#ifndef _WIN32
// A FIFO where the clip should be would block its open for good: it is refused before it is
// opened, named on the command line or in the project's .video file alike.
TEST_F(AppTest, AClipThatIsAFifoIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo("clip.fifo", 0600), 0);
  const std::string fifo = (std::filesystem::current_path() / "clip.fifo").string();
  for (const bool fromProject : {false, true}) {
    SCOPED_TRACE(fromProject ? "saves/demo.video" : "--video");
    prompts.clear();
    promptTexts = {"Could not open video " + fifo, "Save file: Y/N"};
    RunArguments arguments;
    std::string project;
    if (fromProject) {
      makeProject("demo", 100, 60);
      std::ofstream("saves/demo.video", std::ios::binary) << "\"" << fifo << "\",0,3\r\n";
      project = "saves/demo.rsc";
      backend.addKeys({"\r"});
      key(" ");  // the message
      backend.addKeys({"\r"});  // setup screen
    } else {
      arguments = parseRunArguments({"--video", fifo});
      backend.addKeys({"\r"});
      backend.addKeys({"n"});
      key(" ");
      frameVideo();
    }
    escape();
    RotopixState state;
    ASSERT_TRUE(startUp(state, project, arguments));
    runMainLoop(state);
    exitDialogue(state);
    EXPECT_EQ(prompts, (std::vector<std::string>{"Could not open video " + fifo, "Save file: Y/N"}));
    EXPECT_EQ(state.overlay.videoWindow, video);
  }
  std::string why;
  EXPECT_EQ(openClipWhileWaiting(InputState{}, fifo, 0, 3, why), nullptr);
  EXPECT_EQ(why, "not a regular file");
}
#endif

// A clip on a share that does not answer: the window waits with a message, Escape gives up
// at once, and the keys typed meanwhile are still there for what comes next.
TEST_F(AppTest, EscapeGivesUpAClipThatTakesForeverToOpen) {
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  auto finished = std::make_shared<std::promise<void>>();
  std::future<void> openerDone = finished->get_future();
  const ClipOpener hanging = [released, finished](std::string& why) {
    released.wait_for(std::chrono::seconds(10));  // a test that does not give up fails, not hangs
    why = "too late";
    finished->set_value();
    return std::unique_ptr<VideoFileSource>();
  };
  promptTexts = {"Opening video share/clip.mp4 (Escape gives up)"};
  backend.addKeys({"x", "\x1b"});
  InputState input;
  initInputState(input);
  ASSERT_TRUE(setScreenMode(W, H, true, true));
  input.screenCentreX = W / 2;
  input.screenCentreY = H / 2;
  std::string why;
  EXPECT_EQ(openWhileWaiting(input, "share/clip.mp4", hanging, why), nullptr);
  EXPECT_EQ(why, "given up while it was being opened");
  EXPECT_EQ(prompts, promptTexts);
  EXPECT_EQ(nextKeyText(), "x") << "a key typed while waiting was eaten";
  release->set_value();
  EXPECT_EQ(openerDone.wait_for(std::chrono::seconds(10)), std::future_status::ready);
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

// The clip frame on show is in the canvas's own strip, which nothing covers, and follows
// the frame: "," and "." step the animation, and the clip with it.
TEST_F(AppTest, TheCanvasStripShowsTheClipFrameOnShow) {
  if (!videoFilesSupported()) GTEST_SKIP() << "this build has no video decoder";
  const RunArguments arguments =
      parseRunArguments({"--video", std::string(ROTOPIX_SOURCE_DIR) + "/tests/fixtures/video/numbered_bframes.mp4"});
  answerStartUp();
  clickToolsButton(12);  // insert a frame after: the clip follows the frame on show
  backend.addIdlePasses(3);
  escapeDiscarding();
  RotopixState state;
  ASSERT_TRUE(startUp(state, "", arguments));
  runMainLoop(state);
  const std::string strip = state.panels.panels[kCanvasPanel].title;
  EXPECT_NE(strip.find("frame 2/2  clip frame 3  0.120 s"), std::string::npos) << strip;
  exitDialogue(state);
}

}  // namespace

namespace {

// The player's picture as a depth-24 window gives it, copied as the X server copies it: alpha
// 0, and here all of it the key colour. The canvas and the skeleton view show it as the key
// colour's stand-in, opaque, and the window is not see-through there.
TEST_F(AppTest, AnUnsettledCaptureOfTheKeyColourShowsOpaqueOnTheCanvasAndTheSkeletonView) {
  desktop.sharesPictures = true;
  fillImage(desktop.windowContent(video), 0x00FF00FF);
  answerStartUp();
  backend.addIdlePasses(2);
  escape();
  RotopixState state;
  std::vector<std::pair<int, int>> points;  // screen pixels inside the reference, once shown
  std::vector<uint32_t> seen;
  backend.onPass = [&](int) {
    if (state.panels.panels.empty() || !backend.lastFrame || !points.empty()) return;
    const Panel& canvas = state.panels.panels[kCanvasPanel];
    const Panel& view = state.panels.panels[kSkeletonViewPanel];
    points = {{canvas.x + canvas.width / 2, canvas.y + canvas.height / 2}, {view.x + 320, view.y + 240}};
    for (const auto& [x, y] : points) seen.push_back(getPixel(backend.lastFrame, x, y));
  };
  ASSERT_TRUE(startUp(state, ""));
  runMainLoop(state);
  backend.onPass = nullptr;
  exitDialogue(state);
  ASSERT_NE(state.overlay.sharedPicture, nullptr);
  ASSERT_TRUE(state.skeletonEnabled);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], 0xFFFE00FFu) << "the canvas";
  EXPECT_EQ(seen[1], 0xFFFE00FFu) << "the skeleton view";
}

}  // namespace

namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The framing chosen on the setup screen (the rectangle and the video's offset in it) goes
// with the project and is in place again when it is opened; a project saved before framings
// were kept opens as before, its rectangle twice its size at the source's corner.
TEST_F(AppTest, TheFramingIsKeptWithTheProject) {
  backend.addKeys({"\r"});
  key("y");
  backend.typeLine("walk");
  key(" ");  // "New animation walk"
  backend.addPress(W - 5, H - 5);  // the corner: a rectangle of 200 x 120
  backend.addRelease(200, 120);
  backend.addPress(150, 100);  // the picture dragged 30 left and 20 up
  backend.addRelease(120, 80);
  key("\r");
  key("\x13");  // Ctrl+S
  escape();
  {
    RotopixState state;
    runSteps(state);
  }
  EXPECT_EQ(fileText("saves/walk.framing"), "200,120,30,20\r\n");

  backend.addKeys({"\r"});  // the chooser
  key("\r");  // the setup screen as it comes
  escape();
  RotopixState reopened;
  runSteps(reopened, "saves/walk.rsc");
  EXPECT_EQ(reopened.overlay.sourceX, 30);
  EXPECT_EQ(reopened.overlay.sourceY, 20);
  EXPECT_EQ(reopened.overlay.width, 200);
  EXPECT_EQ(reopened.overlay.height, 120);

  makeProject("older", 100, 60);
  std::ofstream("saves/older.framing") << "garbage, not a framing\r\n";  // taken as none
  backend.addKeys({"\r"});
  key("\r");
  escape();
  RotopixState older;
  runSteps(older, "saves/older.rsc");
  EXPECT_EQ(older.overlay.sourceX, 0);
  EXPECT_EQ(older.overlay.width, 200);
  EXPECT_EQ(older.overlay.height, 120);
}

// A project saved without a clip leaves no clip reference behind: an older project's
// saves/NAME.video of the same name would otherwise open its clip.
TEST_F(AppTest, ASaveWithoutAClipRemovesAnOlderClipReference) {
  std::filesystem::create_directories("saves");
  std::ofstream("saves/walk.video", std::ios::binary) << "\"/clips/someone else's.mp4\",12,3\r\n";
  backend.addKeys({"\r"});
  key("y");
  backend.typeLine("walk");
  key(" ");  // "New animation walk"
  frameVideo();
  key("\x13");  // Ctrl+S
  escape();
  RotopixState state;
  runSteps(state);
  EXPECT_TRUE(exists("saves/walk.rsc"));
  EXPECT_FALSE(exists("saves/walk.video"));
}

// A start frame past the clip's end (the clip was replaced by a shorter one) is said, not
// clamped in silence.
TEST_F(AppTest, AStartFramePastTheClipsEndIsReported) {
  if (!videoFilesSupported()) GTEST_SKIP() << "this build has no video decoder";
  makeProject("demo", 100, 60);
  const std::string clip = std::string(ROTOPIX_SOURCE_DIR) + "/tests/fixtures/video/numbered_bframes.mp4";
  std::ofstream("saves/demo.video", std::ios::binary) << "\"" << clip << "\",500,3\r\n";
  promptTexts.push_back("The start frame 500 is past the end of " + clip);
  backend.addKeys({"\r"});
  key(" ");  // the message
  key("\r");  // setup screen
  escape();
  RotopixState state;
  runSteps(state, "saves/demo.rsc");
  EXPECT_EQ(prompts, (std::vector<std::string>{"The start frame 500 is past the end of " + clip, "Save file: Y/N"}));
}

}  // namespace
