#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

TEST(ParseProjectArgument, FolderAboveSavesAndTheNameUpToRsc) {
  struct Case {
    std::string argument;
    bool usable;
    // The directory keeps its trailing separator: /x/mysaves/art/saves/walk.rsc gives
    // /x/mysaves/art/, as mysaves does not count as saves.
    std::string directory, name;
  } cases[] = {
      {"/home/ann/art/saves/demo.rsc", true, "/home/ann/art/", "demo"},
      {"C:\\art\\saves\\demo.rsc", true, "C:\\art\\", "demo"},
      {"saves/demo.rsc", true, "", "demo"},
      {"saves/demo", true, "", "demo"},                // without the extension, the whole rest
      {"saves/demo.rsc.old", true, "", "demo"},        // up to the first ".rsc"
      {"/x/mysaves/art/saves/walk.rsc", true, "/x/mysaves/art/", "walk"},
      {"drawings/demo.rsc", false, "", ""},
      {"mysaves/demo.rsc", false, "", ""},
      {"saves", false, "", ""},
      {"saves/.rsc", false, "", ""},
      {"saves/../demo.rsc", false, "", ""},
      {"saves/sub/demo.rsc", false, "", ""},
      {"saves/..", false, "", ""},
  };
  for (const Case& c : cases) {
    const ProjectArgument a = parseProjectArgument(c.argument);
    EXPECT_EQ(a.usable, c.usable) << c.argument;
    EXPECT_EQ(a.directory, c.directory) << c.argument;
    EXPECT_EQ(a.name, c.name) << c.argument;
    // A reason must be present exactly when the argument is refused.
    EXPECT_EQ(a.why.empty(), c.usable) << c.argument;
  }
}

// What the real program refuses before opening a window; the messages are checked with the
// real binary (tests/e2e/command_line_test.sh). Here: that what a user may write is let through.
TEST(WindowArguments, UsableCommandLinesPassAndTheFirstFaultIsNamed) {
  struct Case {
    std::vector<std::string> arguments;
    std::string named;  // empty: usable
  } cases[] = {
      {{}, ""},
      {{"saves/demo.rsc"}, ""},
      {{"--video", "clip.mp4", "--video-step", "2", "/art/saves/demo.rsc"}, ""},
      {{"--video=clip.mp4", "--video-step=5"}, ""},
      {{"--data-dir", "/tmp/w", "saves/x.rsc"}, ""},
      {{"--video", "-clip.mp4"}, ""},  // a value may start with one dash
      {{"--bogus"}, "--bogus"},
      {{"saves/a.rsc", "--video"}, "--video"},
      {{"--video", "--data-dir", "d"}, "--video"},
      {{"--video="}, "--video"},
      {{"--video-step=0"}, "--video-step"},
      {{"help"}, "help"},
      {{"saves/a.rsc", "saves/b.rsc"}, "saves/b.rsc"},
  };
  for (const Case& c : cases) {
    const std::string problem = windowArgumentsProblem(c.arguments);
    std::string line;
    for (const std::string& a : c.arguments) line += a + " ";
    if (c.named.empty()) {
      EXPECT_EQ(problem, "") << line;
    } else {
      EXPECT_NE(problem.find(c.named), std::string::npos) << line << ": " << problem;
    }
  }
}

}  // namespace
