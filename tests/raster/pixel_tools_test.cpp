/*
 * Runs selectByColor and replaceColor on small pictures drawn as text and compares the whole mask
 * or picture with a second drawing. The expected results go by exact 32-bit values wherever they
 * occur, whether or not the pixels touch, which is why the drawings scatter a colour and include a
 * twin that differs in alpha.
 */
#include <gtest/gtest.h>

#include "raster/pixel_tools.h"
#include "raster_test_util.h"

namespace {

const std::map<char, uint32_t> kArt = {
    {'.', 0xFFFFFFFF}, {'x', 0xFF3366CC}, {'X', 0x803366CC}, {'b', kBlankPixel}, {'k', 0xFF000000}};
const std::map<char, uint32_t> kMaskArt = {{'s', kSelected}, {'.', kUnselected}};

TEST(SelectByColor, SelectsEveryPlaceOfTheColour) {
  // Three separate patches of x; X differs only in alpha and stays out.
  const std::vector<std::string> picture = {
      "xx....",
      "x...X.",
      "...x..",
      "x.....",
  };
  struct Case {
    int x, y;
    // The s at (4, 3) in the first mask lies on another colour and must survive: selecting adds to
    // the mask and clears nothing.
    std::vector<std::string> maskBefore, maskAfter;
  } cases[] = {
      {0, 0, {"......", "......", "......", "....s."}, {"ss....", "s.....", "...s..", "s...s."}},
      {-4, 9, {"......", "......", "......", "......"}, {"ss....", "s.....", "...s..", "s....."}},  // clamped to (0, 3)
      {3, 2, {"......", "......", "...s..", "......"}, {"......", "......", "...s..", "......"}},   // start selected
  };
  for (const Case& c : cases) {
    ImagePtr img = imageFromArt(picture, kArt);
    ImagePtr mask = imageFromArt(c.maskBefore, kMaskArt);
    selectByColor(img.get(), c.x, c.y, mask.get());
    ImagePtr expected = imageFromArt(c.maskAfter, kMaskArt);
    EXPECT_TRUE(sameImage(*mask, *expected)) << c.x << ", " << c.y << ": " << firstDifference(*mask, *expected);
  }
  ImagePtr img = imageFromArt(picture, kArt);
  ImagePtr other = makeImage(3, 3, kUnselected);
  selectByColor(img.get(), 0, 0, other.get());  // sizes differ
  EXPECT_TRUE(sameImage(*other, *makeImage(3, 3, kUnselected)));
}

TEST(ReplaceColor, ExactValuesOnly) {
  ImagePtr img = imageFromArt({".bk.", "Xx.b"}, kArt);
  replaceColor(img.get(), 0xFFFFFFFF, 0xFF000000);
  ImagePtr expected = imageFromArt({"kbkk", "Xxkb"}, kArt);  // blank and other alphas untouched
  EXPECT_TRUE(sameImage(*img, *expected)) << firstDifference(*img, *expected);
  // With `from` equal to `to` the picture must stay as it is, so the earlier drawing serves again.
  replaceColor(img.get(), 0xFF000000, 0xFF000000);
  EXPECT_TRUE(sameImage(*img, *expected));
  // Pixels already equal to `to` stay, and are not turned back.
  replaceColor(img.get(), 0xFF3366CC, 0xFF000000);
  EXPECT_TRUE(sameImage(*img, *imageFromArt({"kbkk", "Xkkb"}, kArt)));
}

}  // namespace
