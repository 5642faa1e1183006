/*
 * Compares floodFill and floodSelect with two slow models written out here. component searches
 * outward from the start pixel and yields a row-major map, which expectFilledExactly turns into
 * the picture a fill must leave; the same helper judges a mask that began unselected. Once a mask
 * already holds selected pixels the component is no longer the answer, so literalFloodSelect walks
 * the rule on a copy of the mask instead. Copies and maps are made before the call under test,
 * because that call changes its picture or mask in place.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "raster/flood_fill.h"
#include "raster_test_util.h"

namespace {

constexpr uint32_t A = 0xFFFFFFFF, B = 0xFF000000, C = 0xFF00FF00;
const std::map<char, uint32_t> kArt = {{'.', A}, {'#', B}, {'c', C}};

// Pixel-by-pixel breadth-first search: the 4-connected component of the start pixel's colour.
std::vector<bool> component(const Image& image, int x0, int y0) {
  std::vector<bool> in(size_t(image.width) * image.height, false);
  const uint32_t from = pixelAt(image, x0, y0);
  std::deque<std::pair<int, int>> queue{{x0, y0}};
  // Pixels are marked when they are queued, not when they are taken out, so a pixel with several
  // neighbours in the component enters the queue once.
  in[size_t(y0) * image.width + x0] = true;
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
    for (int k = 0; k < 4; ++k) {
      // Must come before the index: a negative coordinate turned into size_t would become a huge
      // number and read outside the map.
      if (nx[k] < 0 || ny[k] < 0 || nx[k] >= image.width || ny[k] >= image.height) continue;
      const size_t i = size_t(ny[k]) * image.width + nx[k];
      if (!in[i] && pixelAt(image, nx[k], ny[k]) == from) in[i] = true, queue.push_back({nx[k], ny[k]});
    }
  }
  return in;
}

// The select rule taken word for word: every column of a span continues below and above,
// a continuation stops on another colour or an already selected pixel.
void literalFloodSelect(const Image& image, int x, int y, uint32_t from, Image& mask) {
  std::vector<std::pair<int, int>> pending{{x, y}};
  while (!pending.empty()) {
    auto [px, py] = pending.back();
    pending.pop_back();
    // Several pushed columns can belong to one span, so the tests are made when a pixel is taken
    // out. Whatever passes selects at least one new pixel, which is why the loop ends.
    if (pixelAt(image, px, py) != from || pixelAt(mask, px, py) == kSelected) continue;
    // The ends follow the image colour alone, not the mask, so a span runs across pixels that were
    // selected before. With mask row ..s.. on a white row and a start in column 0, l = 0 and r =
    // 4.
    int l = px, r = px;
    while (l > 0 && pixelAt(image, l - 1, py) == from) --l;
    while (r < image.width - 1 && pixelAt(image, r + 1, py) == from) ++r;
    for (int c = l; c <= r; ++c) mask.row(py)[c] = kSelected;
    for (int c = r; c >= l; --c) {  // pushed in reverse so they are taken left to right
      if (py - 1 >= 0) pending.push_back({c, py - 1});
      if (py + 1 <= image.height - 1) pending.push_back({c, py + 1});
    }
  }
}

// Judges both directions at once: a region pixel must hold `to`, any other must hold what `before`
// had, so a gap and a leak both fail. The first three wrong pixels are reported, the rest stay
// silent.
void expectFilledExactly(const Image& before, const Image& after, const std::vector<bool>& region, uint32_t to) {
  int wrong = 0;
  for (int y = 0; y < before.height; ++y)
    for (int x = 0; x < before.width; ++x) {
      const uint32_t want = region[size_t(y) * before.width + x] ? to : pixelAt(before, x, y);
      if (pixelAt(after, x, y) != want && wrong++ < 3) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
    }
}

TEST(FloodFill, UniformImageAndNoOpCases) {
  ImagePtr img = makeImage(100, 100, A);
  floodFill(img.get(), 50, 50, A, A);  // from equal to to
  EXPECT_TRUE(sameImage(*img, *makeImage(100, 100, A)));
  floodFill(img.get(), 50, 50, B, C);  // start pixel is not `from`
  EXPECT_TRUE(sameImage(*img, *makeImage(100, 100, A)));
  floodFill(img.get(), 50, 50, A, C);
  EXPECT_TRUE(sameImage(*img, *makeImage(100, 100, C)));
  floodFill(nullptr, 0, 0, A, C);
}

// In the second picture the inner pixel (2, 2) and the outer (1, 1) touch at a corner only, since
// (2, 1) and (1, 2) are both #. A fill that went diagonally would leak there.
TEST(FloodFill, OutlinesHoldIncludingDiagonalGaps) {
  struct Case {
    const char* name;
    std::vector<std::string> art;
    int x, y;
  } cases[] = {
      {"closed square",
       {"........",
        ".######.",
        ".#....#.",
        ".#....#.",
        ".######.",
        "........"},
       3, 2},
      {"corner missing, diagonal contact only",
       {"........",
        "..#####.",
        ".#....#.",
        ".#....#.",
        ".######.",
        "........"},
       3, 2},
      {"diagonal line",
       {"#.....",
        ".#....",
        "..#...",
        "...#..",
        "....#."},
       4, 1},
  };
  for (const Case& c : cases) {
    ImagePtr img = imageFromArt(c.art, kArt);
    ImagePtr before(copyImage(img.get()));
    const std::vector<bool> region = component(*img, c.x, c.y);
    floodFill(img.get(), c.x, c.y, A, C);
    SCOPED_TRACE(c.name);
    expectFilledExactly(*before, *img, region, C);
    // The outside (or the other side of the line) keeps its colour.
    EXPECT_EQ(pixelAt(*img, 0, img->height - 1), A);
  }
}

TEST(FloodFill, StartOutsideClampsToTheNearestEdgePixel) {
  // Left half white, right half black: the clamped start decides which half is filled.
  struct Case {
    int x, y;
    uint32_t from;
    // Written out by hand because component needs a start inside the 40 x 30 image: x 500 becomes
    // 39, y 99 becomes 29. `from` is the colour at that point; with the other colour nothing would
    // be filled.
    int clampedX, clampedY;
  } cases[] = {{-10, 20, A, 0, 20}, {500, 20, B, 39, 20}, {5, -3, A, 5, 0}, {30, 99, B, 30, 29}};
  for (const Case& c : cases) {
    ImagePtr img = makeImage(40, 30, A);
    for (int y = 0; y < 30; ++y)
      for (int x = 20; x < 40; ++x) img->row(y)[x] = B;
    ImagePtr before(copyImage(img.get()));
    floodFill(img.get(), c.x, c.y, c.from, C);
    expectFilledExactly(*before, *img, component(*before, c.clampedX, c.clampedY), C);
  }
}

// A square spiral corridor one pixel wide: every turn makes new spans in every row it crosses.
ImagePtr spiral(int size) {
  // Starts as solid wall and opens the corridor step by step from (x, y), which is open already.
  // With size 5 it opens row 0, column 4, row 4, column 0 up to row 2, then (1, 2) and (2, 2); y0
  // = 4 has then passed y1 = 2 and the walk stops.
  ImagePtr img = makeImage(size, size, B);
  int x0 = 0, y0 = 0, x1 = size - 1, y1 = size - 1;
  int x = 0, y = 0;
  auto open = [&](int px, int py) { img->row(py)[px] = A; };
  open(x, y);
  while (x0 <= x1 && y0 <= y1) {
    for (; x < x1; ++x) open(x + 1, y);
    // A limit moves by two, one for the row just opened and one for the wall beside it; a step of
    // one would let neighbouring turns touch.
    y0 += 2;
    if (y0 > y1) break;
    for (; y < y1; ++y) open(x, y + 1);
    x1 -= 2;
    if (x0 > x1) break;
    for (; x > x0; --x) open(x - 1, y);
    y1 -= 2;
    if (y0 > y1) break;
    for (; y > y0; --y) open(x, y - 1);
    x0 += 2;
  }
  return img;
}

TEST(FloodFill, SpiralOfThousandsOfSpansFillsCompletely) {
  ImagePtr img = spiral(401);
  ImagePtr before(copyImage(img.get()));
  const std::vector<bool> region = component(*img, 0, 0);
  size_t open = 0;
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x) open += pixelAt(*img, x, y) == A;
  // Guards the test itself: with a broken corridor the region would be smaller than the count of A
  // pixels, and the fill would cover less than intended.
  ASSERT_EQ(size_t(std::count(region.begin(), region.end(), true)), open);  // one corridor
  floodFill(img.get(), 0, 0, A, C);
  expectFilledExactly(*before, *img, region, C);
}

TEST(FloodFill, RandomPicturesMatchTheConnectedComponent) {
  std::mt19937 rng(7);
  for (int n = 0; n < 200; ++n) {
    ImagePtr img = makeImage(int(rng() % 40) + 1, int(rng() % 30) + 1);
    fillRandom(*img, rng, n % 2 ? std::vector<uint32_t>{A, B} : std::vector<uint32_t>{A, A, A, B});
    const int x = int(rng() % img->width), y = int(rng() % img->height);
    ImagePtr before(copyImage(img.get()));
    const uint32_t from = pixelAt(*img, x, y);
    floodFill(img.get(), x, y, from, C);
    SCOPED_TRACE(n);
    expectFilledExactly(*before, *img, component(*before, x, y), C);
  }
}

TEST(FloodSelect, UnselectedMaskSelectsTheComponentAndLeavesTheImage) {
  std::mt19937 rng(11);
  for (int n = 0; n < 100; ++n) {
    ImagePtr img = makeImage(int(rng() % 30) + 1, int(rng() % 30) + 1);
    fillRandom(*img, rng, {A, A, B});
    ImagePtr before(copyImage(img.get()));
    ImagePtr mask = makeImage(img->width, img->height, kUnselected);
    ImagePtr unselected(copyImage(mask.get()));
    const int x = int(rng() % img->width), y = int(rng() % img->height);
    floodSelect(img.get(), x, y, pixelAt(*img, x, y), mask.get());
    SCOPED_TRACE(n);
    expectFilledExactly(*unselected, *mask, component(*img, x, y), kSelected);
    EXPECT_TRUE(sameImage(*img, *before));
  }
}

// In the second case the span of row 0 tries all five columns of row 1. Four are selected and stop
// it, (4, 1) is not, so row 1 is taken from column 0 to 4 and leads on into row 2.
TEST(FloodSelect, AddingToASelection) {
  // One white area throughout; the mask rows decide what a continuation may enter.
  struct Case {
    const char* name;
    std::vector<std::string> mask;  // 's' selected, '.' not
    int x, y;
    std::vector<std::string> expected;
  } cases[] = {
      {"a selected band stops the continuations",
       {".....", "sssss", "....."}, 0, 0,
       {"sssss", "sssss", "....."}},
      {"one unselected pixel lets the span in, and the span is taken whole",
       {".....", "ssss.", "....."}, 0, 0,
       {"sssss", "sssss", "sssss"}},
      {"a span entered on the left runs on across selected pixels",
       {"sssss", "..s..", "sssss"}, 0, 1,
       {"sssss", "sssss", "sssss"}},
      {"a start on a selected pixel selects nothing",
       {".....", ".s...", "....."}, 1, 1,
       {".....", ".s...", "....."}},
  };
  const std::map<char, uint32_t> maskArt = {{'s', kSelected}, {'.', kUnselected}};
  for (const Case& c : cases) {
    ImagePtr img = makeImage(5, 3, A);
    ImagePtr mask = imageFromArt(c.mask, maskArt);
    floodSelect(img.get(), c.x, c.y, A, mask.get());
    ImagePtr expected = imageFromArt(c.expected, maskArt);
    EXPECT_TRUE(sameImage(*mask, *expected)) << c.name << ": " << firstDifference(*mask, *expected);
  }
}

TEST(FloodSelect, PreselectedRandomMasksFollowTheContinuationRule) {
  std::mt19937 rng(5);
  for (int n = 0; n < 300; ++n) {
    ImagePtr img = makeImage(int(rng() % 25) + 1, int(rng() % 25) + 1);
    fillRandom(*img, rng, {A, A, A, B});
    ImagePtr mask = makeImage(img->width, img->height);
    fillRandom(*mask, rng, {kUnselected, kUnselected, kUnselected, kSelected});
    ImagePtr expected(copyImage(mask.get()));
    const int x = int(rng() % img->width), y = int(rng() % img->height);
    // `from` is A even when the start pixel is B, and then both must leave the mask alone.
    // literalFloodSelect does no clamping, so the start is drawn from inside the image.
    literalFloodSelect(*img, x, y, A, *expected);
    floodSelect(img.get(), x, y, A, mask.get());
    EXPECT_TRUE(sameImage(*mask, *expected)) << n << ": " << firstDifference(*mask, *expected);
  }
}

TEST(FloodSelect, SpiralAndMismatchedSizes) {
  ImagePtr img = spiral(401);
  ImagePtr mask = makeImage(401, 401, kUnselected);
  // (-5, -5) clamps to (0, 0), where the corridor begins.
  floodSelect(img.get(), -5, -5, A, mask.get());
  for (int y = 0; y < 401; y += 7)
    for (int x = 0; x < 401; ++x)
      ASSERT_EQ(pixelAt(*mask, x, y) == kSelected, pixelAt(*img, x, y) == A) << x << ", " << y;
  ImagePtr small = makeImage(10, 10, kUnselected);
  floodSelect(img.get(), 0, 0, A, small.get());  // sizes differ: nothing, and no stray writes
  EXPECT_TRUE(sameImage(*small, *makeImage(10, 10, kUnselected)));
}

}  // namespace
