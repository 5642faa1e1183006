#include <functional>
#include <string>

#include "gui_work_dir.h"
#include "platform/draw.h"
#include "ui/gui.h"

namespace {

using GuiFiles = GuiWorkDir;

TEST_F(GuiFiles, ReadsEveryKindInFileOrder) {
  writeFile("gui/s.bu", "3\n1,2,30,40,\"first\"\n5,6,7,8,\"Save, then quit\"\n9,10,11,12,plain label \n");
  writeFile("gui/s.ch", "1\n3,4,14,14,0,0,\"Play\"\n");
  writeFile("gui/s.drb", "1\n3,10,20,60,12,\"alpha\",\"beta, gamma\",\"delta\"\n");
  // No .im, .story or .ni: those kinds are simply empty.
  Gui gui;
  loadGui(gui, "s");
  ASSERT_EQ(gui.buttons.size(), 3u);
  EXPECT_EQ(gui.buttons[0].label, "first");
  EXPECT_EQ(gui.buttons[0].width, 30);
  EXPECT_EQ(gui.buttons[1].label, "Save, then quit");  // the quoted comma does not split it
  EXPECT_EQ(gui.buttons[2].x, 9);
  EXPECT_EQ(gui.buttons[2].label, "plain label ");  // unquoted text keeps its trailing space
  ASSERT_EQ(gui.checkBoxes.size(), 1u);
  EXPECT_EQ(gui.checkBoxes[0].label, "Play");
  EXPECT_EQ(gui.checkBoxes[0].checked, 0);
  ASSERT_EQ(gui.dropBoxes.size(), 1u);
  const DropBox& box = gui.dropBoxes[0];
  EXPECT_EQ(box.x, 10);  // the entry count comes before the position
  EXPECT_EQ(box.height, 12);
  EXPECT_EQ(box.itemCount, 3);
  EXPECT_EQ(box.items, (std::vector<std::string>{"alpha", "beta, gamma", "delta"}));
  EXPECT_EQ(box.itemHover.size(), 3u);
  EXPECT_EQ(box.itemWasPressed.size(), 3u);
  EXPECT_EQ(box.selected, 0);
  EXPECT_EQ(box.open, 0);
  EXPECT_TRUE(gui.images.empty());
  EXPECT_TRUE(gui.stories.empty());
  EXPECT_TRUE(gui.numberInputs.empty());
  releaseGui(gui);
}

TEST_F(GuiFiles, UnquotedCommaShiftsEveryLaterItem) {
  writeFile("gui/s.bu", "2\n0,0,10,10,Save,quit\n20,30,40,50,\"next\"\n");
  Gui gui;
  loadGui(gui, "s");
  ASSERT_EQ(gui.buttons.size(), 2u);
  EXPECT_EQ(gui.buttons[0].label, "Save");
  EXPECT_EQ(gui.buttons[1].x, 0);  // "quit" is not a number
  EXPECT_EQ(gui.buttons[1].y, 20);
  EXPECT_EQ(gui.buttons[1].label, "50");
  releaseGui(gui);
}

TEST_F(GuiFiles, StoryLinesAreRawWholeLines) {
  writeFile("gui/s.story",
            "2\r\n0,0,100,60,3\r\n   indented\r\nsays \"hi\", twice\r\n\r\n"
            "5,5,10,10,1\n\"quoted\"\n");
  Gui gui;
  loadGui(gui, "s");
  ASSERT_EQ(gui.stories.size(), 2u);
  EXPECT_EQ(gui.stories[0].lines, (std::vector<std::string>{"   indented", "says \"hi\", twice", ""}));
  EXPECT_EQ(gui.stories[1].x, 5);
  EXPECT_EQ(gui.stories[1].lines, (std::vector<std::string>{"\"quoted\""}));
  releaseGui(gui);
}

TEST_F(GuiFiles, NumberInputsGetTheirSideButtons) {
  writeFile("gui/s.ni", "1\n100,40,48,30,2.5\n");
  Gui gui;
  loadGui(gui, "s");
  ASSERT_EQ(gui.numberInputs.size(), 1u);
  const NumberInput& n = gui.numberInputs[0];
  EXPECT_FLOAT_EQ(n.value, 2.5f);
  EXPECT_EQ(n.plusButton.x, 148);
  EXPECT_EQ(n.plusButton.y, 40);
  EXPECT_EQ(n.minusButton.x, 148);
  EXPECT_EQ(n.minusButton.y, 55);
  EXPECT_EQ(n.minusButton.width, 20);
  EXPECT_EQ(n.minusButton.height, 15);
  EXPECT_EQ(n.plusButton.label, "+");
  EXPECT_EQ(n.minusButton.label, "-");
  releaseGui(gui);
}

TEST_F(GuiFiles, PictureSmallerThanItsWidgetLeavesTheRestKeyed) {
  Image* picture = createImage(4, 3, 0xFF102030);
  ASSERT_TRUE(saveBmp(picture, "gui/images/small.bmp"));
  destroyImage(picture);
  writeFile("gui/s.im", "1\n7,8,6,5,\"small.bmp\",\"caption\"\n");
  Gui gui;
  loadGui(gui, "s");
  ASSERT_EQ(gui.images.size(), 1u);
  const ImageWidget& w = gui.images[0];
  EXPECT_EQ(w.fileName, "small.bmp");
  EXPECT_EQ(w.label, "caption");
  ASSERT_NE(w.image, nullptr);
  EXPECT_EQ(w.image->width, 6);
  EXPECT_EQ(w.image->height, 5);
  EXPECT_EQ(getPixel(w.image, 3, 2), 0xFF102030u);
  EXPECT_EQ(getPixel(w.image, 4, 2), kKeyColour);
  EXPECT_EQ(getPixel(w.image, 3, 3), kKeyColour);
  releaseGui(gui);
}

TEST_F(GuiFiles, LoadingAgainReplacesTheLists) {
  writeFile("gui/a.bu", "2\n0,0,1,1,\"a\"\n0,0,1,1,\"b\"\n");
  writeFile("gui/b.bu", "1\n0,0,1,1,\"c\"\n");
  Gui gui;
  loadGui(gui, "a");
  loadGui(gui, "b");
  ASSERT_EQ(gui.buttons.size(), 1u);
  EXPECT_EQ(gui.buttons[0].label, "c");
  releaseGui(gui);
  EXPECT_TRUE(gui.buttons.empty());
}

// Damaged files: each gives a clear, bounded result instead of a crash or a huge allocation.
struct DamagedCase {
  const char* fixture;
  std::function<void(const Gui&)> check;
};

TEST_F(GuiFiles, DamagedFilesLoadSafely) {
  Image* tiny = createImage(2, 2, 0xFF00FF00);
  ASSERT_TRUE(saveBmp(tiny, "gui/images/tiny.bmp"));
  ASSERT_TRUE(saveBmp(tiny, "gui/tiny.bmp"));  // reachable only by climbing out of images/
  destroyImage(tiny);
  const DamagedCase cases[] = {
      {"negative_count.bu", [](const Gui& g) { EXPECT_TRUE(g.buttons.empty()); }},
      {"negative_lines.story",
       [](const Gui& g) {
         ASSERT_EQ(g.stories.size(), 1u);
         EXPECT_TRUE(g.stories[0].lines.empty());
         EXPECT_EQ(g.stories[0].width, 50);
       }},
      // A count beyond what the file holds gives that many entries, up to the list limit; the
      // ones the file does not hold read as zeros and empty texts.
      {"huge_count.bu",
       [](const Gui& g) {
         ASSERT_EQ(g.buttons.size(), 4096u);
         EXPECT_EQ(g.buttons[0].label, "the only button");
         EXPECT_EQ(g.buttons[1].x, 0);
         EXPECT_EQ(g.buttons[4095].label, "");
       }},
      {"huge_lines.story",
       [](const Gui& g) {
         ASSERT_EQ(g.stories.size(), 1u);
         ASSERT_EQ(g.stories[0].lines.size(), 4096u);
         EXPECT_EQ(g.stories[0].lines[0], "the only line");
         EXPECT_EQ(g.stories[0].lines[1], "");
       }},
      {"huge_entries.drb",
       [](const Gui& g) {
         ASSERT_EQ(g.dropBoxes.size(), 1u);
         EXPECT_EQ(g.dropBoxes[0].itemCount, 4096);
         EXPECT_EQ(g.dropBoxes[0].items[1], "second");
         EXPECT_EQ(g.dropBoxes[0].items[2], "");
         EXPECT_EQ(g.dropBoxes[0].itemPressed.size(), 4096u);
       }},
      {"cut_short.ch",
       [](const Gui& g) {
         // Three declared: the record the file ends in and the one it never reaches exist.
         ASSERT_EQ(g.checkBoxes.size(), 3u);
         EXPECT_EQ(g.checkBoxes[0].label, "whole");
         EXPECT_EQ(g.checkBoxes[1].x, 5);
         EXPECT_EQ(g.checkBoxes[1].y, 6);
         EXPECT_EQ(g.checkBoxes[1].width, 0);
         EXPECT_EQ(g.checkBoxes[1].label, "");
         EXPECT_EQ(g.checkBoxes[2].x, 0);
         EXPECT_EQ(g.checkBoxes[2].label, "");
       }},
      {"no_entries.drb",
       [](const Gui& g) {
         ASSERT_EQ(g.dropBoxes.size(), 1u);
         EXPECT_EQ(g.dropBoxes[0].itemCount, 0);
         EXPECT_TRUE(g.dropBoxes[0].items.empty());
       }},
      {"bad_pictures.im",
       [](const Gui& g) {
         ASSERT_EQ(g.images.size(), 4u);
         EXPECT_EQ(g.images[0].image, nullptr);  // zero wide
         EXPECT_EQ(g.images[1].image, nullptr);  // absurdly large
         ASSERT_NE(g.images[2].image, nullptr);  // a name outside gui/images is not followed
         EXPECT_EQ(getPixel(g.images[2].image, 0, 0), kKeyColour);
         ASSERT_NE(g.images[3].image, nullptr);  // a missing picture stays in the key colour
         EXPECT_EQ(getPixel(g.images[3].image, 5, 5), kKeyColour);
         EXPECT_EQ(g.images[3].label, "missing");
       }},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    for (const char* ext : {".im", ".bu", ".story", ".drb", ".ch", ".ni"})
      std::filesystem::remove(std::string("gui/d") + ext);
    useFixture(c.fixture, "d");
    Gui gui;
    loadGui(gui, "d");
    c.check(gui);
    // Damaged widgets are also drawn and clicked without harm.
    Image* target = createImage(64, 64, 0xFF191919);
    MouseState mouse;
    mouse.x = 2, mouse.y = 2, mouse.leftHeld = 1;
    processGui(gui, mouse, target);
    mouse.leftHeld = 0, mouse.leftReleased = 1;
    processGui(gui, mouse, target);
    destroyImage(target);
    releaseGui(gui);
  }
}

}  // namespace

// Pictures may sit in folders under gui/images; a name that gets out of it by "..", by being
// absolute, or any name that leads through a symbolic link (even one that stays inside)
// reads as a missing picture.
TEST_F(GuiFiles, PicturesMayBeInSubFoldersOfImagesButNotOutside) {
  namespace fs = std::filesystem;
  Image* green = createImage(2, 2, 0xFF00FF00);
  fs::create_directories("gui/images/sets/small");
  fs::create_directories("gui/images2");
  ASSERT_TRUE(saveBmp(green, "gui/images/sets/small/green.bmp"));
  ASSERT_TRUE(saveBmp(green, "gui/outside.bmp"));
  ASSERT_TRUE(saveBmp(green, "gui/images2/near.bmp"));
  destroyImage(green);
  // Where the file system cannot make links (wine), the names read as missing pictures.
  std::error_code noLinks;
  fs::create_directory_symlink(fs::absolute("gui"), "gui/images/up", noLinks);
  fs::create_symlink(fs::absolute("gui/outside.bmp"), "gui/images/link.bmp", noLinks);
  fs::create_symlink("sets/small/green.bmp", "gui/images/inner.bmp", noLinks);  // a link that stays inside
  const struct {
    const char* name;
    bool loads;
  } cases[] = {
      {"sets/small/green.bmp", true},
      {"sets/./small//green.bmp", true},
      {"inner.bmp", false},
      {"sets/../sets/small/green.bmp", false},
      {"../outside.bmp", false},
      {"../images2/near.bmp", false},
      {"up/outside.bmp", false},
      {"link.bmp", false},
      {"sets\\small\\green.bmp", false},
  };
  // First an absolute name, then the cases.
  std::string im = std::to_string(std::size(cases) + 1) + "\n";
  im += "0,0,2,2,\"" + fs::absolute("gui/outside.bmp").string() + "\",\"\"\n";
  for (const auto& c : cases) im += std::string("0,0,2,2,\"") + c.name + "\",\"\"\n";
  writeFile("gui/p.im", im);
  Gui gui;
  loadGui(gui, "p");
  ASSERT_EQ(gui.images.size(), std::size(cases) + 1);
  ASSERT_NE(gui.images[0].image, nullptr);
  EXPECT_EQ(getPixel(gui.images[0].image, 0, 0), kKeyColour) << "absolute";
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_NE(gui.images[i + 1].image, nullptr);
    EXPECT_EQ(getPixel(gui.images[i + 1].image, 1, 1), cases[i].loads ? 0xFF00FF00u : kKeyColour) << cases[i].name;
  }
  releaseGui(gui);
}

// gui/ is read as a project is: when gui/images is a link to a folder elsewhere, or a set's
// file or a picture is a link, nothing is read through it, and the notice names each link.
TEST_F(GuiFiles, LinksInGuiAreNeverFollowedAndAreNamed) {
  namespace fs = std::filesystem;
  Image* green = createImage(2, 2, 0xFF00FF00);
  fs::create_directories("elsewhere/images");
  ASSERT_TRUE(saveBmp(green, "elsewhere/images/green.bmp"));
  destroyImage(green);
  writeFile("elsewhere/linked.bu", "1\n0,0,10,10,\"from elsewhere\"\n");
  writeFile("gui/set.im", "1\n0,0,2,2,\"green.bmp\",\"\"\n");
  std::error_code noLinks;
  fs::remove("gui/images");
  fs::create_directory_symlink(fs::absolute("elsewhere/images"), "gui/images", noLinks);
  fs::create_symlink(fs::absolute("elsewhere/linked.bu"), "gui/set.bu", noLinks);
  if (noLinks) GTEST_SKIP() << "this file system makes no links";
  Gui gui;
  std::string notice;
  loadGui(gui, "set", &notice);
  ASSERT_EQ(gui.images.size(), 1u);
  EXPECT_EQ(getPixel(gui.images[0].image, 1, 1), kKeyColour) << "a picture was read through gui/images";
  EXPECT_TRUE(gui.buttons.empty()) << "gui/set.bu was read through its link";
  EXPECT_NE(notice.find("gui/images is a link"), std::string::npos) << notice;
  EXPECT_NE(notice.find("gui/set.bu is a link"), std::string::npos) << notice;
  releaseGui(gui);
}
