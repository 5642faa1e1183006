#include "editor/colour_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/document.h"
#include "platform/draw.h"
#include "ui/gui.h"
#include "ui/panel.h"
#include "../storage/temp_dir.h"

namespace {

struct ColourPanelTest : ::testing::Test {
  Document document;
  InputState input;
  Panel panel;
  Gui colourSet;
  ColourPanelTest() {
    panel.width = 200, panel.height = 300;
    panel.image = createImage(200, 300);
    document.primaryColor = 0xFF123456;
    document.secondaryColor = 0xFF654321;
  }
  ~ColourPanelTest() override {
    releaseGui(colourSet);
    destroyImage(panel.image);
  }
  // One pass with the pointer at a panel-local point and the given buttons held.
  void pass(int x, int y, bool left, bool middle, const std::string& key = "") {
    input.mouse.leftHeld = left, input.mouse.middleHeld = middle;
    panel.mouse = input.mouse;
    panel.mouse.x = x, panel.mouse.y = y;
    panel.mouseInside = x >= 0 && y >= 0 && x <= panel.width && y <= panel.height;
    colourPanelPass(document, input, panel, colourSet, key);
  }
};

TEST_F(ColourPanelTest, PickingTakesThePixelUnderThePointer) {
  pass(10, 240, true, false);  // white swatch
  EXPECT_EQ(document.primaryColor, 0xFFFFFFFFu);
  pass(180, 280, true, false);  // background
  EXPECT_EQ(document.primaryColor, 0xFF191919u);
  pass(10, 200, false, true);  // middle button: the secondary colour
  EXPECT_EQ(document.secondaryColor, 0xFFE6AF90u);
  EXPECT_EQ(document.primaryColor, 0xFF191919u);
  pass(10, 180, true, true);  // both: only the primary
  EXPECT_EQ(document.primaryColor, 0xFF000000u);
  EXPECT_EQ(document.secondaryColor, 0xFFE6AF90u);
  pass(10, 220, false, false);  // no button: nothing changes
  EXPECT_EQ(document.primaryColor, 0xFF000000u);
}

TEST_F(ColourPanelTest, PickingAnAlphaZeroPixelKeepsItsAlpha) {
  document.secondaryColor = 0x00FFFFFF;
  pass(100, 160, true, false);  // the secondary colour's swatch
  EXPECT_EQ(document.primaryColor, 0x00FFFFFFu);
  pass(100, 160, false, false, "q");  // a key step makes it opaque
  EXPECT_EQ(document.primaryColor >> 24, 0xFFu);
}

TEST_F(ColourPanelTest, ThePointerOnThePanelsEdgeOutsideItsImagePicksNothing) {
  pass(200, 300, true, true);
  EXPECT_EQ(document.primaryColor, 0xFF123456u);
  panel.mouseInside = 0;
  input.mouse.leftHeld = 1;
  panel.mouse.x = 10, panel.mouse.y = 240;
  colourPanelPass(document, input, panel, colourSet, "");
  EXPECT_EQ(document.primaryColor, 0xFF123456u);
}

TEST_F(ColourPanelTest, SwatchesAndChannelLabelsShowThePrimaryColour) {
  document.primaryColor = 0xFF0A141E;
  pass(-1, -1, false, false);
  EXPECT_EQ(getPixel(panel.image, 75, 150), 0xFF654321u);  // the secondary swatch is drawn second
  EXPECT_EQ(getPixel(panel.image, 74, 169), 0xFF0A141Eu);
  Image* expected = createImage(200, 300, 0xFF191919);
  // Clear of the top row, which the panel's frame covers; alpha too.
  drawText(expected, 150, 2, "R: 10", 0xFF000000);
  drawText(expected, 150, 11, "G: 20", 0xFF000000);
  drawText(expected, 150, 20, "B: 30", 0xFF000000);
  drawText(expected, 150, 29, "A: 255", 0xFF000000);
  for (int y = 0; y < 40; ++y)
    for (int x = 150; x < 200; ++x) ASSERT_EQ(getPixel(panel.image, x, y), getPixel(expected, x, y)) << x << "," << y;
  destroyImage(expected);
}

// The two bars are labelled in whichever of black and white reads on them, and picking on a
// bar takes its colour, on its label too.
TEST_F(ColourPanelTest, TheColourBarsAreLabelledAndPickAsTheirColour) {
  document.primaryColor = 0xFF102030;  // dark: a white label
  document.secondaryColor = 0xFFF0F0E0;  // light: a black label
  pass(-1, -1, false, false);
  auto labelPixels = [&](int x0, const std::string& text, uint32_t ink) {
    Image* glyphs = createImage(8 * int(text.size()), 8, 0);
    drawText(glyphs, 0, 0, text, 0xFFFFFFFF);
    int matched = 0, inked = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < glyphs->width; ++x) {
        if (getPixel(glyphs, x, y) != 0xFFFFFFFF) continue;
        ++inked;
        matched += getPixel(panel.image, x0 + x, 156 + y) == ink;
      }
    destroyImage(glyphs);
    return inked > 0 && matched == inked;
  };
  EXPECT_TRUE(labelPixels(4, "draw", 0xFFFFFFFF));
  EXPECT_TRUE(labelPixels(79, "erase", 0xFF000000));
  // A pixel of the "d" of "draw", picked with the middle button: the drawing colour.
  int lx = -1;
  for (int x = 4; x < 12 && lx < 0; ++x)
    if (getPixel(panel.image, x, 160) == 0xFFFFFFFF) lx = x;
  ASSERT_GE(lx, 0);
  pass(lx, 160, false, true);
  EXPECT_EQ(document.secondaryColor, 0xFF102030u);
}

struct KeyCase {
  uint32_t before;
  const char* key;
  uint32_t after;
};

TEST_F(ColourPanelTest, DarkenAndDesaturateKeysStopAtZero) {
  const KeyCase cases[] = {
      {0xFFFF0000, "q", 0xFFE60000},                                 // value 1 to 0.9
      {0xFFFF0000, "w", 0xFFFF1919},                                 // saturation 1 to 0.9
      {0xFF000000, "q", 0xFF000000},                                 // black stays black
      {0xFF0D0D0D, "q", 0xFF000000},                                 // a value below the step reaches black
      {0xFF808080, "w", 0xFF808080},                                 // a grey stays grey
      {0xFFFFFFFF, "w", 0xFFFFFFFF}, {0xFF123456, "e", 0xFF123456},  // other keys leave it alone
      {0xFF123456, "Q", 0xFF123456},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " on " + std::to_string(c.before));
    document.primaryColor = c.before;
    pass(-1, -1, false, false, c.key);
    EXPECT_EQ(document.primaryColor, c.after);
  }
}

TEST_F(ColourPanelTest, ShippedPaletteCanBePickedFrom) {
  // The colour set is read from gui/ under the working directory.
  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path dir = makeFreshDirectory();
  ASSERT_FALSE(dir.empty());
  std::filesystem::copy(std::filesystem::path(ROTOPIX_SOURCE_DIR) / "gui", std::filesystem::path(dir) / "gui",
                        std::filesystem::copy_options::recursive);
  std::filesystem::current_path(dir);
  loadGui(colourSet, "color");
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  ASSERT_FALSE(colourSet.images.empty());
  const ImageWidget& palette = colourSet.images[0];
  ASSERT_NE(palette.image, nullptr);

  // A point inside the first picture, away from its hover outline.
  const int x = palette.x + palette.width / 3, y = palette.y + palette.height / 4;
  pass(x, y, true, false);
  const uint32_t source = getPixel(palette.image, x - palette.x, y - palette.y);
  for (int shift : {0, 8, 16}) {
    const int got = int(document.primaryColor >> shift & 0xFF), want = int(source >> shift & 0xFF);
    EXPECT_NEAR(got, want, 1) << shift;  // the picture is drawn with its alpha blend
  }
  EXPECT_NE(document.primaryColor, 0xFF191919u);
}

}  // namespace
