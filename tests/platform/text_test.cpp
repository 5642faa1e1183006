/*
 * Checks text drawing by reading pixels back from small pictures, cell by cell. Most tests draw a
 * character alone as the reference and compare it with the same character inside a word, at a
 * rounded position or cut by an edge, so just one glyph, the H, is spelled out here. The last test
 * changes the shared foreground colour and has to put it back.
 */
#include <gtest/gtest.h>

#include <set>

#include "image_fixture.h"
#include "platform/screen.h"

namespace {
constexpr uint32_t kInk = 0xFFFFFFFF;

// The character drawn alone with its cell at (8, 8) of a 24 x 24 picture.
ImagePtr drawnAlone(const std::string& text, double x = 8, double y = 8) {
  ImagePtr image = makeImage(24, 24, 0xFF000000);
  drawText(image.get(), x, y, text, kInk);
  return image;
}

// Flattens one 8 x 8 cell into 64 characters, row by row with no line ends. Just the ink colour
// counts, so cells from pictures with different backgrounds can be compared.
std::string glyphBits(const Image* image, int left, int top) {
  std::string bits;
  for (int y = top; y < top + 8; ++y)
    for (int x = left; x < left + 8; ++x) bits += getPixel(image, x, y) == kInk ? '#' : '.';
  return bits;
}
}  // namespace

// Every printable character draws within its own 8 x 8 cell, and no two look alike.
TEST(Text, EveryPrintableCharacterHasItsOwnGlyphInsideItsCell) {
  // Holds the cells seen so far; insert reports false when an equal one is already there, which
  // exposes two characters that look alike.
  std::set<std::string> glyphs;
  for (int c = 33; c <= 126; ++c) {
    ImagePtr image = drawnAlone(std::string(1, char(c)));
    int inside = 0, outside = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        if (getPixel(image.get(), x, y) != kInk) continue;
        (x >= 8 && x < 16 && y >= 8 && y < 16 ? inside : outside)++;
      }
    EXPECT_GT(inside, 0) << "character " << char(c);
    EXPECT_EQ(outside, 0) << "character " << char(c);
    EXPECT_TRUE(glyphs.insert(glyphBits(image.get(), 8, 8)).second) << "character " << char(c) << " repeats a glyph";
  }
  // Space is left out of the loop because its empty cell would fail the check for ink inside.
  EXPECT_EQ(glyphBits(drawnAlone(" ").get(), 8, 8), std::string(64, '.'));
}

TEST(Text, DrawsOnlyGlyphPixelsInTheGivenColour) {
  ImagePtr image = makeImage(8, 8, 0x00ABCDEF);
  drawText(image.get(), 0, 0, "H", 0xFF00FF00);
  EXPECT_EQ(inkMap(image.get(), 0xFF00FF00),
            ".#...#..\n"
            ".#...#..\n"
            ".#...#..\n"
            ".#####..\n"
            ".#...#..\n"
            ".#...#..\n"
            ".#...#..\n"
            "........\n");
  // The map shows any colour but the ink as a dot, so it would miss a painted cell background.
  // This pixel lies off the H and must keep its exact value, zero alpha included.
  EXPECT_EQ(getPixel(image.get(), 0, 0), 0x00ABCDEFu);
}

TEST(Text, CharactersAdvanceEightPixelsAndUnprintableOnesLeaveAGap) {
  ImagePtr a = drawnAlone("A", 0, 0), b = drawnAlone("B", 0, 0);
  ImagePtr word = makeImage(16, 8, 0);
  drawText(word.get(), 0, 0, "AB", kInk);
  EXPECT_EQ(glyphBits(word.get(), 0, 0), glyphBits(a.get(), 0, 0));
  EXPECT_EQ(glyphBits(word.get(), 8, 0), glyphBits(b.get(), 0, 0));

  ImagePtr gap = makeImage(48, 8, 0);
  // "B" is a separate literal because a hex escape takes in every hex digit after it, and \xffB
  // would be read as one escape. The six characters fill 48 pixels: A in cell 0, gaps in cells 1
  // to 4, B at x 40.
  drawText(gap.get(), 0, 0, std::string("A\x01\n\x7f\xff") + "B", kInk);
  EXPECT_EQ(glyphBits(gap.get(), 0, 0), glyphBits(a.get(), 0, 0));
  for (int cell = 1; cell < 5; ++cell) EXPECT_EQ(glyphBits(gap.get(), 8 * cell, 0), std::string(64, '.'));
  EXPECT_EQ(glyphBits(gap.get(), 40, 0), glyphBits(b.get(), 0, 0));
}

TEST(Text, PositionRoundsAndClips) {
  ImagePtr rounded = drawnAlone("W", 7.5, 8.49);  // (8, 8)
  ImagePtr exact = drawnAlone("W");
  EXPECT_TRUE(sameImage(rounded.get(), exact.get()));

  // Hanging over every edge: what lands inside is the glyph's matching part.
  ImagePtr whole = drawnAlone("M", 0, 0);
  ImagePtr image = makeImage(5, 5, 0xFF000000);
  // Picture pixel (0, 0) shows glyph pixel (3, 4). The bottom row matches y 8 of the reference,
  // one below the cell, so it must be plain background.
  drawText(image.get(), -3, -4, "M", kInk);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(getPixel(image.get(), x, y), getPixel(whole.get(), x + 3, y + 4));
  // These positions don't fit a 32-bit integer, and the long strings add 80000 pixels of advance.
  // Nothing is compared afterwards: the calls just have to return.
  drawText(image.get(), 1e18, -1e18, std::string(10000, 'x'), kInk);
  drawText(image.get(), -1e18, 0, std::string(10000, 'x'), kInk);
  drawText(nullptr, 0, 0, "x", kInk);
}

TEST(Text, WithoutAColourUsesTheForeground) {
  // The foreground outlives this test, so it is saved here and restored as soon as the text is
  // drawn. The two maps are each taken with their own ink, which leaves only the shape to compare.
  const uint32_t saved = screen().foreground;
  setForegroundColour(0xFF123456);
  ImagePtr image = makeImage(8, 8, 0);
  drawText(image.get(), 0, 0, "I");
  setForegroundColour(saved);
  ImagePtr white = makeImage(8, 8, 0);
  drawText(white.get(), 0, 0, "I", kInk);
  EXPECT_EQ(inkMap(image.get(), 0xFF123456), inkMap(white.get(), kInk));
}
