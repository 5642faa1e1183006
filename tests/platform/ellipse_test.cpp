/*
 * Draws ellipses into small images and checks the pixels: exact maps for radius five, extents for
 * many aspects, the outline against the filled shape, and unusual sizes and centres. The images
 * start at 0 and the shapes use kInk, so a pixel equal to kInk was drawn. The helpers read through
 * getPixel, which returns 0xFFFFFFFF outside the image and so never counts as ink there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "image_fixture.h"

namespace {
constexpr uint32_t kInk = 0xFFA0B0C0;
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Extent {
  // The sides start inside out, so the first ink pixel sets all four through min and max. Without
  // ink they keep these values, and only count tells that nothing was drawn.
  int left = 1 << 30, right = -(1 << 30), top = 1 << 30, bottom = -(1 << 30);
  int count = 0;
};

Extent inkExtent(const Image* image) {
  Extent e;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      if (getPixel(image, x, y) == kInk) {
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
        ++e.count;
      }
  return e;
}

// Compares each pixel with its mirror left to right and top to bottom about (cx, cy): with cx =
// 15, x = 3 pairs with 27. Ink whose mirror falls outside the image counts as asymmetric.
bool mirrorSymmetric(const Image* image, int cx, int cy) {
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      const bool on = getPixel(image, x, y) == kInk;
      const int mx = 2 * cx - x, my = 2 * cy - y;
      if (on != (getPixel(image, mx, y) == kInk) || on != (getPixel(image, x, my) == kInk)) return false;
    }
  return true;
}
}  // namespace

TEST(Ellipses, RadiusFiveDiscAndCircle) {
  ImagePtr disc = makeImage(11, 11, 0);
  fillEllipse(disc.get(), 5, 5, 5, kInk);
  EXPECT_EQ(inkMap(disc.get(), kInk),
            "...#####...\n"
            "..#######..\n"
            ".#########.\n"
            "###########\n"
            "###########\n"
            "###########\n"
            "###########\n"
            "###########\n"
            ".#########.\n"
            "..#######..\n"
            "...#####...\n");
  ImagePtr circle = makeImage(11, 11, 0);
  drawEllipse(circle.get(), 5, 5, 5, kInk);
  EXPECT_EQ(inkMap(circle.get(), kInk),
            "...#####...\n"
            "..#.....#..\n"
            ".#.......#.\n"
            "#.........#\n"
            "#.........#\n"
            "#.........#\n"
            "#.........#\n"
            "#.........#\n"
            ".#.......#.\n"
            "..#.....#..\n"
            "...#####...\n");
}

// Radii from the aspect: x radius r / a and y radius r when a > 1, otherwise x radius r and
// y radius r * |a|; the extents below are those radii rounded.
TEST(Ellipses, AspectSetsTheTwoRadii) {
  struct Case {
    double aspect;
    int xExtent, yExtent;  // pixels each way from the centre; -1: nothing drawn
  };
  // With r = 6, aspect 2 gives 6 / 2 = 3 across and 6 down, and -2 gives 6 across and 6 * 2 = 12
  // down. Aspect 0 is drawn like 1 instead of as a flat line. A radius that shrinks to 0, as with
  // 1e300, still leaves a line one pixel thick. For -kInf the 12 is only where the image ends.
  const std::vector<Case> cases = {
      {0, 6, 6},    {1, 6, 6},     {2, 3, 6},     {3, 2, 6},     {0.5, 6, 3},         {-0.5, 6, 3},
      {-2, 6, 12},  {kInf, 0, 6},  {1e300, 0, 6}, {1e-9, 6, 0},  {-kInf, 6, 12},      {kNaN, -1, -1},
  };
  for (const Case& c : cases) {
    for (bool filled : {true, false}) {
      // Centre 12 in a side of 25 leaves 12 pixels each way, just enough for the largest extent in
      // the table.
      ImagePtr image = makeImage(25, 25, 0);
      if (filled) fillEllipse(image.get(), 12, 12, 6, kInk, c.aspect);
      else drawEllipse(image.get(), 12, 12, 6, kInk, c.aspect);
      const Extent e = inkExtent(image.get());
      // The sides of an extent without ink are still the starting values, so only the count can be
      // compared.
      if (c.xExtent < 0) {
        EXPECT_EQ(e.count, 0) << "aspect " << c.aspect;
        continue;
      }
      EXPECT_EQ(e.left, 12 - c.xExtent) << "aspect " << c.aspect << (filled ? " filled" : " outline");
      EXPECT_EQ(e.right, 12 + c.xExtent) << "aspect " << c.aspect << (filled ? " filled" : " outline");
      EXPECT_EQ(e.top, 12 - c.yExtent) << "aspect " << c.aspect << (filled ? " filled" : " outline");
      EXPECT_EQ(e.bottom, 12 + c.yExtent) << "aspect " << c.aspect << (filled ? " filled" : " outline");
    }
  }
}

// The outline is exactly the edge of the filled shape, and both are symmetric about the centre.
TEST(Ellipses, OutlineIsTheEdgeOfTheFilledShape) {
  // The largest radius, 12 about centre 15, spans 3 to 27, and none of these aspects makes either
  // radius larger than r. No shape is therefore cut by the border, which would upset the symmetry
  // check.
  for (double r : {0.4, 1.0, 2.0, 3.5, 4.0, 7.0, 9.6, 12.0}) {
    for (double aspect : {1.0, 1.7, 0.3, -0.8, 4.0}) {
      ImagePtr filled = makeImage(31, 31, 0);
      ImagePtr outline = makeImage(31, 31, 0);
      fillEllipse(filled.get(), 15, 15, r, kInk, aspect);
      drawEllipse(outline.get(), 15, 15, r, kInk, aspect);
      EXPECT_TRUE(mirrorSymmetric(filled.get(), 15, 15)) << r << " " << aspect;
      for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 31; ++x) {
          const auto in = [&](int px, int py) { return getPixel(filled.get(), px, py) == kInk; };
          // An edge pixel is ink with at least one of its four direct neighbours not ink; a gap on
          // the diagonal alone does not count.
          const bool edge = in(x, y) && !(in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1));
          ASSERT_EQ(getPixel(outline.get(), x, y) == kInk, edge) << "r " << r << " aspect " << aspect << " at " << x
                                                                  << "," << y;
        }
    }
  }
}

TEST(Ellipses, SizeAndCentreEdgeCases) {
  // An infinite radius draws nothing even when filled, unlike the huge but finite one further
  // down.
  for (double r : {0.0, -3.0, kNaN, kInf}) {
    ImagePtr image = makeImage(9, 9, 0);
    fillEllipse(image.get(), 4, 4, r, kInk);
    drawEllipse(image.get(), 4, 4, r, kInk);
    EXPECT_EQ(inkExtent(image.get()).count, 0) << "radius " << r;
  }
  ImagePtr dot = makeImage(5, 5, 0);
  // A radius above zero that rounds to 0 still draws its centre pixel, while radius 0 draws none.
  fillEllipse(dot.get(), 2.5, 1.4, 0.3, kInk);  // the centre rounds to (3, 1)
  EXPECT_EQ(inkMap(dot.get(), kInk), ".....\n...#.\n.....\n.....\n.....\n");

  // A radius far beyond the picture covers it when filled and leaves it untouched as an outline.
  ImagePtr huge = makeImage(8, 8, 0);
  // The outline comes first because both calls share one image: its count of 0 has to be read
  // before the fill sets all 8 * 8 = 64 pixels.
  drawEllipse(huge.get(), 4, 4, 1e12, kInk);
  EXPECT_EQ(inkExtent(huge.get()).count, 0);
  fillEllipse(huge.get(), 4, 4, 1e12, kInk);
  EXPECT_EQ(inkExtent(huge.get()).count, 64);

  // Partly outside: only the visible part, nothing wraps round.
  ImagePtr edge = makeImage(6, 6, 0);
  // The centre lies one column left of the image, so radius 2 reaches x = 1 and only columns 0 and
  // 1 get ink.
  fillEllipse(edge.get(), -1, 2, 2, kInk);
  EXPECT_EQ(inkMap(edge.get(), kInk), "#.....\n##....\n##....\n##....\n#.....\n......\n");
  // Passes if the call returns: a null image is ignored.
  fillEllipse(nullptr, 1, 1, 1, kInk);
}
