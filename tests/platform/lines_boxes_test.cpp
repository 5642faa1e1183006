/*
 * Draws lines and boxes on small blank pictures and compares the inked pixels, as rows of '#' and
 * '.', with maps written out by hand. Coordinates are doubles, so the cases cover rounding, ends
 * far off the picture, NaN and infinity as well as plain shapes. Line cases go through one helper
 * that makes a new picture per call, while some box cases draw again on the same picture and
 * expect the earlier ink to remain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "image_fixture.h"

namespace {
constexpr uint32_t kInk = 0xFF112233;

std::string lineMap(int width, int height, double x1, double y1, double x2, double y2) {
  ImagePtr image = makeImage(width, height, 0);
  drawLine(image.get(), x1, y1, x2, y2, kInk);
  return inkMap(image.get(), kInk);
}
}  // namespace

TEST(Lines, CoverBothEndsAndOnePixelPerStepOfTheLongerAxis) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    const char* expected;
  };
  // In "shallow", y is 0.5 at x 1 and 1.5 at x 3, and these halves go to rows 1 and 2. "Steep"
  // does the same with the axes swapped. In the case named for halves, y -0.5 becomes -1, above
  // the picture, so the map stays empty.
  const std::vector<Case> cases = {
      {"point", 2, 1, 2, 1, ".....\n..#..\n.....\n"},
      {"horizontal", 0, 1, 4, 1, ".....\n#####\n.....\n"},
      {"vertical", 3, 0, 3, 2, "...#.\n...#.\n...#.\n"},
      {"diagonal", 0, 0, 2, 2, "#....\n.#...\n..#..\n"},
      {"shallow", 0, 0, 4, 2, "#....\n.##..\n...##\n"},
      {"steep", 0, 0, 1, 2, "#....\n.#...\n.#...\n"},
      {"clipped at both ends", -10, 1, 50, 1, ".....\n#####\n.....\n"},
      {"far-away ends", -1e12, -1e12, 1e12, 1e12, "#....\n.#...\n..#..\n"},
      {"ends round halves away from zero", 0.5, -0.5, 2.5, -0.5, ".....\n.....\n.....\n"},
      {"ends round to nearest", 0.5, 0.4, 2.49, 0.4, ".##..\n.....\n.....\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(lineMap(5, 3, c.x1, c.y1, c.x2, c.y2), c.expected) << c.name;
}

// A line drawn back to where it started must cover exactly the same pixels.
TEST(Lines, DoNotDependOnTheOrderOfTheirEnds) {
  // Ties are where direction could show: from (1, 6) to (6, 0) the line passes x 3.5 at y 3.
  // Rounding relative to the starting end would pick column 4 one way and column 3 the other.
  const std::vector<std::vector<double>> lines = {
      {0, 0, 7, 3}, {1, 6, 6, 0}, {0, 2, 7, 5}, {3, 0, 4, 7}, {7, 7, 0, 4}, {-3, 1, 9, 4}, {2, -5, 5, 12}};
  for (const auto& l : lines) {
    EXPECT_EQ(lineMap(8, 8, l[0], l[1], l[2], l[3]), lineMap(8, 8, l[2], l[3], l[0], l[1]))
        << l[0] << "," << l[1] << " - " << l[2] << "," << l[3];
  }
}

TEST(Lines, NaNAndInfiniteEndsAreHarmless) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // One NaN coordinate drops the whole line, whereas infinite ends on a single row still cover
  // that row from edge to edge.
  EXPECT_EQ(lineMap(3, 2, nan, 0, 2, 1), "...\n...\n");
  EXPECT_EQ(lineMap(3, 2, -inf, 1, inf, 1), "...\n###\n");
  // There is no picture to inspect here; returning normally is the whole check.
  drawLine(nullptr, 0, 0, 5, 5, kInk);
}

TEST(Boxes, TakeCornersInAnyOrderAndIncludeBoth) {
  const char* filled = "......\n.###..\n.###..\n......\n";
  const char* outline = ".......\n.####..\n.#..#..\n.####..\n.......\n";
  for (const auto& o : std::vector<std::vector<double>>{{1, 1, 3, 2}, {3, 2, 1, 1}, {1, 2, 3, 1}, {3, 1, 1, 2}}) {
    ImagePtr image = makeImage(6, 4, 0);
    fillBox(image.get(), o[0], o[1], o[2], o[3], kInk);
    EXPECT_EQ(inkMap(image.get(), kInk), filled);
  }
  for (const auto& o : std::vector<std::vector<double>>{{1, 1, 4, 3}, {4, 3, 1, 1}, {1, 3, 4, 1}, {4, 1, 1, 3}}) {
    ImagePtr image = makeImage(7, 5, 0);
    drawBox(image.get(), o[0], o[1], o[2], o[3], kInk);
    EXPECT_EQ(inkMap(image.get(), kInk), outline);
  }
}

TEST(Boxes, AreClipped) {
  ImagePtr image = makeImage(4, 3, 0);
  fillBox(image.get(), -5, -5, 1, 1, kInk);
  EXPECT_EQ(inkMap(image.get(), kInk), "##..\n##..\n....\n");

  // Only the sides that cross the picture show.
  ImagePtr framed = makeImage(4, 3, 0);
  // The left side at x 2 and the bottom at y 1 cross the picture; the top at y -1 and the right at
  // x 10 lie outside and must not be moved onto its edge.
  drawBox(framed.get(), 2, -1, 10, 1, kInk);
  EXPECT_EQ(inkMap(framed.get(), kInk), "..#.\n..##\n....\n");

  ImagePtr huge = makeImage(3, 2, 0);
  // All four sides lie beyond the picture, so the outline leaves it blank, while the fill with the
  // same corners below covers every pixel.
  drawBox(huge.get(), -1e15, -1e15, 1e15, 1e15, kInk);
  EXPECT_EQ(inkMap(huge.get(), kInk), "...\n...\n");
  fillBox(huge.get(), -1e15, -1e15, 1e15, 1e15, kInk);
  EXPECT_EQ(inkMap(huge.get(), kInk), "###\n###\n");
  // Colour 0 would erase the ink left by the previous fill, so a full map proves that the NaN box
  // wrote nothing.
  fillBox(huge.get(), std::nan(""), 0, 1, 1, 0);
  EXPECT_EQ(inkMap(huge.get(), kInk), "###\n###\n");
}

TEST(Boxes, DegenerateBoxesAreLines) {
  ImagePtr image = makeImage(5, 3, 0);
  drawBox(image.get(), 1, 1, 3, 1, kInk);
  EXPECT_EQ(inkMap(image.get(), kInk), ".....\n.###.\n.....\n");
  // Drawn over the horizontal box above, so the expected map holds both lines.
  drawBox(image.get(), 4, 0, 4, 2, kInk);
  EXPECT_EQ(inkMap(image.get(), kInk), "....#\n.####\n....#\n");
}
