// Widget sets that ask for more than a set can use: found by fuzzing the loader. A few
// bytes may not make it allocate gigabytes or spend minutes.
#include <string>

#include "gui_work_dir.h"
#include "ui/gui.h"

namespace {

using WidgetSetLimits = GuiWorkDir;

// The limits the README states for a widget set.
constexpr int kListLimit = 4096;
constexpr int64_t kPicturePixelLimit = int64_t(1) << 24;

TEST_F(WidgetSetLimits, PicturesStopAtTheSetsBudgetButWidgetsStay) {
  // 200 records asking for 4096 x 4096 pictures: 13 GB from 4 KB of text.
  std::string im = "200\n";
  for (int i = 0; i < 200; ++i) im += "0,0,4096,4096,\"none.bmp\",\"w" + std::to_string(i) + "\"\n";
  writeFile("gui/s.im", im);
  Gui gui;
  loadGui(gui, "s");
  ASSERT_EQ(gui.images.size(), 200u);
  int64_t pixels = 0;
  int withPicture = 0;
  for (const ImageWidget& w : gui.images) {
    if (!w.image) continue;
    ++withPicture;
    pixels += int64_t(w.image->width) * w.image->height;
  }
  EXPECT_EQ(withPicture, 1);
  EXPECT_LE(pixels, kPicturePixelLimit);
  EXPECT_EQ(gui.images[199].label, "w199");  // captions still show
  releaseGui(gui);
}

TEST_F(WidgetSetLimits, ListsStopAtTheLimit) {
  std::string bu = "5000\n", story = "1\n0,0,40,20,5000\n", drb = "1\n5000,0,0,50,10";
  for (int i = 0; i < 5000; ++i) {
    bu += "1,2,3,4,\"b" + std::to_string(i) + "\"\n";
    story += "line " + std::to_string(i) + "\n";
    drb += ",\"e" + std::to_string(i) + "\"";
  }
  writeFile("gui/s.bu", bu);
  writeFile("gui/s.story", story);
  writeFile("gui/s.drb", drb + "\n");
  Gui gui;
  loadGui(gui, "s");
  ASSERT_EQ(gui.buttons.size(), size_t(kListLimit));
  EXPECT_EQ(gui.buttons.back().label, "b4095");
  ASSERT_EQ(gui.stories.size(), 1u);
  EXPECT_EQ(gui.stories[0].lines.size(), size_t(kListLimit));
  ASSERT_EQ(gui.dropBoxes.size(), 1u);
  EXPECT_EQ(gui.dropBoxes[0].itemCount, kListLimit);
  releaseGui(gui);
}

TEST_F(WidgetSetLimits, LongRunOfBlankLinesReadsOnce) {
  // Each line read used to look ahead through every blank line left, so a long story over
  // 60,000 blank lines took seconds (and a larger file minutes). The blank lines are the
  // story's lines, up to the limit.
  writeFile("gui/s.story", "1\n0,0,40,20,1000000000\n" + std::string(60000, '\n') + "x\n");
  Gui gui;
  loadGui(gui, "s");
  ASSERT_EQ(gui.stories.size(), 1u);
  EXPECT_EQ(gui.stories[0].lines, std::vector<std::string>(kListLimit, ""));
  releaseGui(gui);
}

}  // namespace
