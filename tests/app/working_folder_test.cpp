// Where an installed rotopix works: --data-dir, a project's own folder, the current folder
// when it has gui/, else the user's folder prepared from the share folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../common/scratch_dir.h"
#include "app/working_folder.h"

namespace fs = std::filesystem;

namespace {

class WorkingFolder : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directories("prefix/bin");
    fs::create_directories("prefix/share/rotopix/gui");
    fs::create_directories("prefix/share/rotopix/human");
    std::ofstream("prefix/share/rotopix/gui/tools.bu") << "shipped";
    std::ofstream("prefix/share/rotopix/human/human.txt") << "shipped";
    std::ofstream("prefix/share/rotopix/stray.txt") << "not a folder";
  }
};

TEST_F(WorkingFolder, TheFolderFollowsTheArgumentsAndWhatIsHere) {
  const std::string share = findShareFolder((dir_ / "prefix/bin/rotopix").string());
  ASSERT_EQ(fs::path(share), (dir_ / "prefix/share/rotopix").lexically_normal());
  EXPECT_EQ(findShareFolder((dir_ / "elsewhere/rotopix").string()), "");

  WorkingFolderChoice c = chooseWorkingFolder({"--data-dir", "art", "x/saves/a.rsc"}, share);
  EXPECT_TRUE(c.usable && c.changeTo);
  EXPECT_EQ(c.folder, "art");
  EXPECT_EQ(c.arguments, std::vector<std::string>{"x/saves/a.rsc"});

  c = chooseWorkingFolder({"--video", "/clip.mp4", "x/saves/a.rsc"}, share);  // the project's folder, changed to later
  EXPECT_EQ(c.folder, "x/");
  EXPECT_FALSE(c.changeTo);

  c = chooseWorkingFolder({}, share);  // no gui/ here: the user's own folder
  EXPECT_EQ(c.folder, userWorkingFolder());
  EXPECT_TRUE(c.changeTo);

  c = chooseWorkingFolder({}, "");  // a program that is not installed stays where it was started
  EXPECT_TRUE(c.folder.empty());

  fs::create_directory("gui");
  c = chooseWorkingFolder({}, share);
  EXPECT_TRUE(c.folder.empty());

  EXPECT_FALSE(chooseWorkingFolder({"--data-dir"}, share).usable);
}

TEST_F(WorkingFolder, PreparingCopiesWhatIsMissingAndKeepsWhatTheUserChanged) {
  const std::string share = (dir_ / "prefix/share/rotopix").string();
  fs::create_directories("work/human");
  std::ofstream("work/human/human.txt") << "mine";
  std::string why;
  ASSERT_TRUE(prepareWorkingFolder("work", share, why)) << why;
  std::string text;
  std::ifstream("work/gui/tools.bu") >> text;
  EXPECT_EQ(text, "shipped");
  std::ifstream("work/human/human.txt") >> text;
  EXPECT_EQ(text, "mine");
  EXPECT_FALSE(fs::exists("work/stray.txt"));
}

}  // namespace
