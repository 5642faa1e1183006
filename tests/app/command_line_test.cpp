/*
 * Runs parseProjectArgument over a table of paths and checks that a usable one splits into the
 * folder above saves and a project name, while a refused one leaves both empty.
 */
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

}  // namespace
