#include <gtest/gtest.h>

#include <filesystem>

#include "app/video_options.h"

TEST(ParseRunArguments, TakesTheVideoOptionsOutAndLeavesTheProject) {
  const std::string here = std::filesystem::current_path().string();
  const struct {
    std::vector<std::string> arguments;
    std::string project, video;
    int32_t step;
    bool problem;
  } cases[] = {
      {{}, "", "", 0, false},
      {{"saves/walk.rsc"}, "saves/walk.rsc", "", 0, false},
      {{"--video", "/clips/a.mp4", "saves/walk.rsc"}, "saves/walk.rsc", "/clips/a.mp4", 0, false},
      {{"saves/walk.rsc", "--video=/clips/a.mp4", "--video-step", "2"}, "saves/walk.rsc", "/clips/a.mp4", 2, false},
      // Relative to where the program was started, whatever folder it changes to later.
      {{"--video", "clips/../a.mp4"}, "", here + "/a.mp4", 0, false},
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
