#include <gtest/gtest.h>

#include <filesystem>

#include "app/video_options.h"

TEST(ParseRunArguments, TakesTheVideoOptionsOutAndLeavesTheProject) {
  namespace fs = std::filesystem;
  // An absolute path as the platform spells it (on Windows with a drive and backslashes).
  const std::string clip = fs::absolute("/clips/a.mp4").lexically_normal().string();
  const std::string here = (fs::current_path() / "a.mp4").string();
  const struct {
    std::vector<std::string> arguments;
    std::string project, video;
    int32_t step;
    bool problem;
  } cases[] = {
      {{}, "", "", 0, false},
      {{"saves/walk.rsc"}, "saves/walk.rsc", "", 0, false},
      {{"--video", "/clips/a.mp4", "saves/walk.rsc"}, "saves/walk.rsc", clip, 0, false},
      {{"saves/walk.rsc", "--video=/clips/a.mp4", "--video-step", "2"}, "saves/walk.rsc", clip, 2, false},
      // Relative to where the program was started, whatever folder it changes to later.
      {{"--video", "clips/../a.mp4"}, "", here, 0, false},
      {{"--video-step=4"}, "", "", 4, false},
      {{"--video-step", "0"}, "", "", 0, true},
      {{"--video-step", "3x"}, "", "", 0, true},
      {{"--video-step", "1001"}, "", "", 0, true},
      {{"--video"}, "", "", 0, true},
      {{"--video="}, "", "", 0, true},
  };
  for (const auto& c : cases) {
    const RunArguments r = parseRunArguments(c.arguments);
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(r.project, c.project) << shown;
    EXPECT_EQ(r.videoPath, c.video) << shown;
    EXPECT_EQ(r.videoStep, c.step) << shown;
    EXPECT_EQ(!r.problem.empty(), c.problem) << shown << ": " << r.problem;
  }
}

// What decides the working folder before the start-up reads the command line sees the project
// first and the clip's path as it was meant, from where the program was started.
TEST(VideoOptionsLast, MovesTheClipOptionsBehindTheProjectWithTheirPathsMadeAbsolute) {
  const std::string here = (std::filesystem::current_path() / "c.mp4").string();
  EXPECT_EQ(videoOptionsLast({"--video", "c.mp4", "saves/w.rsc", "--video-step", "2", "--data-dir", "d"}),
            (std::vector<std::string>{"saves/w.rsc", "--data-dir", "d", "--video", here, "--video-step", "2"}));
  EXPECT_EQ(videoOptionsLast({"--video=c.mp4", "--video-step=2", "--video"}),
            (std::vector<std::string>{"--video=" + here, "--video-step=2", "--video"}));
}
