// A received project may hold symbolic links where its files belong, aimed at files outside
// the working folder. No save may write through them and no load may read through them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document_fixture.h"
#include "storage/png_codec.h"
#include "storage/project_load.h"
#include "storage/project_save.h"
#include "temp_dir.h"

namespace {
namespace fs = std::filesystem;

class LinkSafety : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fs::create_directories("outside/folder");
    std::ofstream("outside/victim") << "precious";
    makePatternDocument(doc, 4, 3, 1, 2);
  }
  void TearDown() override {
    destroyDocument(doc);
    TempDirTest::TearDown();
  }
  // False (and the test is skipped) where links cannot be made.
  bool link(const std::string& target, const std::string& at, bool folder = false) {
    std::error_code error;
    fs::create_directories(fs::path(at).parent_path(), error);
    if (folder)
      fs::create_directory_symlink(fs::absolute(target), at, error);
    else
      fs::create_symlink(fs::absolute(target), at, error);
    return !error;
  }
  bool outsideUntouched() {
    std::error_code error;
    return fileBytes("outside/victim") == "precious" && fs::is_empty("outside/folder", error);
  }
  Document doc;
};

TEST_F(LinkSafety, SaveReplacesLinksInsteadOfWritingThroughThem) {
  // Each place where a save writes (or wrote temporary files under a fixed name).
  for (const std::string at : {"saves/walk.rsc", "saves/walk/walk0_0.png", "saves/walk/walk1_0.png",
                               "saves/walk.rsc.tmp", "saves/walk/walk0_0.png.tmp"}) {
    SCOPED_TRACE(at);
    fs::remove_all("saves");
    if (!link("outside/victim", at)) GTEST_SKIP() << "no symbolic links here";
    std::string why;
    EXPECT_TRUE(saveProject(doc, "saves", "walk", false, &why)) << why;
    EXPECT_TRUE(outsideUntouched());
    EXPECT_FALSE(fs::is_symlink("saves/walk.rsc"));
    EXPECT_FALSE(fs::is_symlink("saves/walk/walk0_0.png"));
    Document disk;
    initDocument(disk);
    EXPECT_TRUE(loadProject(disk, "saves", "walk"));
    EXPECT_TRUE(samePixels(disk.cells[0][1], doc.cells[0][1]));
    destroyDocument(disk);
  }
}

TEST_F(LinkSafety, SaveRefusesAFolderThatIsALink) {
  for (const std::string at : {"saves/walk", "saves"}) {
    SCOPED_TRACE(at);
    fs::remove_all("saves");
    if (!link("outside/folder", at, true)) GTEST_SKIP() << "no symbolic links here";
    std::string why;
    EXPECT_FALSE(saveProject(doc, "saves", "walk", false, &why));
    EXPECT_NE(why.find("a link"), std::string::npos) << why;
    EXPECT_TRUE(outsideUntouched());
  }
}

TEST_F(LinkSafety, LoadReadsNothingThroughALink) {
  ASSERT_TRUE(saveProject(doc, "saves", "walk", false));
  // A picture outside that would load if the link were followed.
  ASSERT_TRUE(savePng(doc.cells[0][0], "outside/picture.png"));
  fs::remove("saves/walk/walk1_0.png");
  if (!link("outside/picture.png", "saves/walk/walk1_0.png")) GTEST_SKIP() << "no symbolic links here";
  Document disk;
  initDocument(disk);
  std::string why, notice;
  ASSERT_TRUE(loadProject(disk, "saves", "walk", &why, &notice)) << why;
  EXPECT_NE(notice.find("walk1_0.png (a link"), std::string::npos) << notice;
  EXPECT_EQ(disk.cells[0][1]->row(0)[0], kBlankPixel);
  EXPECT_TRUE(samePixels(disk.cells[0][0], doc.cells[0][0]));

  // The project file itself, and the project folder, as links.
  fs::rename("saves/walk.rsc", "outside/walk.rsc");
  ASSERT_TRUE(link("outside/walk.rsc", "saves/walk.rsc"));
  EXPECT_FALSE(loadProject(disk, "saves", "walk", &why));
  EXPECT_NE(why.find("link"), std::string::npos) << why;
  fs::remove("saves/walk.rsc");
  fs::rename("outside/walk.rsc", "saves/walk.rsc");
  fs::rename("saves/walk", "outside/walk");
  ASSERT_TRUE(link("outside/walk", "saves/walk", true));
  ASSERT_TRUE(loadProject(disk, "saves", "walk", &why, &notice)) << why;
  EXPECT_NE(notice.find("is a link"), std::string::npos) << notice;
  EXPECT_EQ(disk.cells[0][0]->row(0)[0], kBlankPixel);
  destroyDocument(disk);

  // A skin part the same way, and a part whose folder is a link.
  ASSERT_TRUE(link("outside/picture.png", "zelvane/summer/head.png"));
  EXPECT_EQ(loadPicture("zelvane/summer/head.png"), nullptr);
  ASSERT_TRUE(link("outside", "zelvane/winter", true));
  EXPECT_EQ(loadPicture("zelvane/winter/picture.png"), nullptr);
  Image* direct = loadPicture("outside/picture.png");
  EXPECT_NE(direct, nullptr) << "the picture itself is sound";
  destroyImage(direct);
}

}  // namespace
